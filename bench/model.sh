#!/usr/bin/env bash
# The app model's benchmarks (bench_model): start-up with waiting recordings, and a
# steady recording with live text and translation against the bare capture path.
# The capture and record runs alternate, one of each per round, so that the load
# of a shared machine drifts over both alike; the CPU ratio is taken per round.
# Usage: bench/model.sh [build dir] [seconds per run, default 30] [rounds, default 3] [recordings, default 500]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
SECONDS_PER_RUN="${2:-30}"
ROUNDS="${3:-3}"
RECORDINGS="${4:-500}"
cmake --build "$BUILD" --target bench_model >/dev/null
BIN="$BUILD/bench/bench_model"

echo "== start-up with $RECORDINGS waiting recordings"
for round in $(seq "$ROUNDS"); do
  "$BIN" startup "$RECORDINGS" | sed "s/^/[$round] /"
done
/usr/bin/time -v "$BIN" startup "$RECORDINGS" 2>&1 >/dev/null | grep -E "Maximum resident" | sed 's/^\s*/start-up: /'

echo "== steady recording, $SECONDS_PER_RUN s windows"
ratios=()
for round in $(seq "$ROUNDS"); do
  capture=$("$BIN" capture "$SECONDS_PER_RUN")
  record=$("$BIN" record "$SECONDS_PER_RUN")
  printf "%s\n%s\n" "$capture" "$record" | sed "s/^/[$round] /"
  c=$(sed -n 's/^capture: \([0-9.]*\) s of CPU.*/\1/p' <<<"$capture")
  r=$(sed -n 's/^record: \([0-9.]*\) s of CPU.*/\1/p' <<<"$record")
  ratios+=("$(awk -v r="$r" -v c="$c" 'BEGIN { printf "%.3f", r / c }')")
done
printf '%s\n' "${ratios[@]}" | sort -n | awk '{ v[NR] = $1 } END {
  printf "CPU ratio record / capture per round (sorted): "; for (i = 1; i <= NR; i++) printf "%s ", v[i];
  printf " median %s\n", v[int((NR + 1) / 2)] }'
