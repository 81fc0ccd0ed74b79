#!/usr/bin/env bash
# Times the transcript comparison against python-Levenshtein on the same
# normalized strings (hyperfine, one run for both) and takes peak memory at
# growing sizes (/usr/bin/time -v). Needs hyperfine and python3-levenshtein
# (scripts/setup installs both). Usage: bench/compare.sh [build dir]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
cmake --build "$BUILD" --target bench_compare >/dev/null
BIN="$BUILD/bench/bench_compare"
DATA="$(mktemp -d)"
trap 'rm -rf "$DATA"' EXIT
"$BIN" generate "$DATA"
echo "normalized characters: ours $(wc -m < "$DATA/ours.norm"), other $(wc -m < "$DATA/other.norm")"

PY='import sys, Levenshtein
a = open(sys.argv[1], encoding="utf-8").read()
b = open(sys.argv[2], encoding="utf-8").read()
print(Levenshtein.distance(a, b))'
echo "python-Levenshtein distance: $(/usr/bin/python3 -c "$PY" "$DATA/ours.norm" "$DATA/other.norm")"
echo "Compare::editDistance: $("$BIN" distance "$DATA")"
echo "Compare::run: $("$BIN" run "$DATA")"

hyperfine --warmup 1 --runs 5 -N \
  -n compare-run "$BIN run $DATA" \
  -n compare-distance "$BIN distance $DATA" \
  -n python-levenshtein "/usr/bin/python3 -c '$PY' $DATA/ours.norm $DATA/other.norm"

echo
echo "peak memory (max resident set size, KiB):"
for n in 10000 20000 40000 80000 160000; do
  kb=$(/usr/bin/time -v "$BIN" scale "$n" 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ {print $2}')
  echo "  Compare::run, $n characters a side: $kb"
done
for n in 40000 160000 320000; do
  kb=$(/usr/bin/time -v "$BIN" distance-scale "$n" 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ {print $2}')
  echo "  editDistance, $n characters a side: $kb"
done
