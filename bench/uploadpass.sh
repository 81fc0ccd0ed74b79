#!/usr/bin/env bash
# One upload pass over a recording of many small chunks (default 10,000 of 5,000
# bytes, about 14 hours of 10-minute chunks' bookkeeping in one pass): the bytes the
# uploading process wrote to disk during the pass, against the audio it sent.
# Usage: bench/uploadpass.sh [build dir] [chunks] [chunk bytes]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
CHUNKS="${2:-10000}"
BYTES="${3:-5000}"
cmake --build "$BUILD" --target bench_upload >/dev/null
BIN="$BUILD/bench/bench_upload"
# On disk, not in memory: the figure counts what reaches the storage layer.
DATA="$(mktemp -d "${TMPDIR:-/var/tmp}/ostrel-pass.XXXXXX")"
SINK=""
cleanup() {
  [ -n "$SINK" ] && kill "$SINK" 2>/dev/null || true
  rm -rf "$DATA"
}
trap cleanup EXIT

"$BIN" sink "$DATA/port" &
SINK=$!
for _ in $(seq 100); do [ -s "$DATA/port" ] && break; sleep 0.05; done
"$BIN" prepare "$DATA/store" "$CHUNKS" "$BYTES"
sync
"$BIN" pass "$DATA/store" "http://127.0.0.1:$(cat "$DATA/port")"
