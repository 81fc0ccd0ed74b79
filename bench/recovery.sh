#!/usr/bin/env bash
# Times the recovery of a 3-hour interrupted recording against reading the same
# bytes once with cat (page cache warm for both), and measures its peak memory.
# Usage: bench/recovery.sh [build dir]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
cmake --build "$BUILD" --target bench_recovery >/dev/null
BIN="$BUILD/bench/bench_recovery"
DATA="$(mktemp -d /tmp/ostrel-bench.XXXXXX)"
trap 'rm -rf "$DATA"' EXIT

"$BIN" prepare "$DATA"
CHUNKS="$DATA/*/*.aac"
echo "data: $(du -sh "$DATA" | cut -f1) in $(ls $CHUNKS | wc -l) chunk files"

hyperfine --warmup 3 --runs 30 --export-json "$DATA/times.json" \
  --prepare "$BIN reset $DATA" \
  -n recovery "$BIN recover $DATA" \
  -n "cat" "cat $CHUNKS > /dev/null" \
  -n start "$BIN start $DATA"
python3 - "$DATA/times.json" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
for name in ("recovery", "cat", "start"):
    x = r[name]
    print(f"{name}: min {x['min']*1000:.1f} ms, median {x['median']*1000:.1f} ms, max {x['max']*1000:.1f} ms")
rec, cat, start = r["recovery"]["median"], r["cat"]["median"], r["start"]["median"]
print(f"ratio of medians, recovery / cat: {rec/cat:.2f}")
print(f"without the process start-up: {(rec-start)*1000:.1f} ms, ratio {(rec-start)/cat:.2f}")
PY

"$BIN" reset "$DATA"
/usr/bin/time -v "$BIN" recover "$DATA" 2>&1 | grep -E "Maximum resident|Elapsed" | sed 's/^\s*/recovery: /'
/usr/bin/time -v sh -c "cat $CHUNKS > /dev/null" 2>&1 | grep -E "Maximum resident" | sed 's/^\s*/cat: /'
/usr/bin/time -v "$BIN" start "$DATA" 2>&1 | grep -E "Maximum resident" | sed 's/^\s*/start-up only: /'
