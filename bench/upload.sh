#!/usr/bin/env bash
# Uploads a 3-hour recording (18 chunk files of 5 MB) through the upload engine to
# a loopback storage and compares it with curl -T of the same files to the same
# sink in the same run; then the engine's peak memory by chunk size.
# Usage: bench/upload.sh [build dir]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
cmake --build "$BUILD" --target bench_upload >/dev/null
BIN="$BUILD/bench/bench_upload"
DATA="$(mktemp -d /tmp/ostrel-upload.XXXXXX)"
SINKS=()
cleanup() {
  for pid in "${SINKS[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$DATA"
}
trap cleanup EXIT

# Starts a sink (optionally limited to $2 bytes/s) and sets BASE to its address.
start_sink() {
  "$BIN" sink "$DATA/$1.port" ${2:-} &
  SINKS+=($!)
  for _ in $(seq 100); do [ -s "$DATA/$1.port" ] && break; sleep 0.05; done
  BASE="http://127.0.0.1:$(cat "$DATA/$1.port")"
}

# Runs hyperfine on the engine and on curl -T over the files of store $1 to $BASE.
compare() {
  local store="$1" runs="$2" out="$3"
  local chunks; chunks="$(echo "$store"/*/)"
  local list; list="{$(cd "$chunks" && ls ./*.aac | sed 's|^\./||' | paste -sd, -)}"
  hyperfine --warmup 1 --runs "$runs" --export-json "$out" \
    --prepare "$BIN reset $store" \
    -n engine "$BIN upload $store $BASE" \
    -n curl "cd $chunks && curl -sf -o /dev/null -T '$list' $BASE/curl/x/"
  python3 - "$out" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
e, c = r["engine"]["mean"], r["curl"]["mean"]
print(f"engine {e*1000:.0f} ms, curl -T {c*1000:.0f} ms, throughput ratio (curl time / engine time) {c/e:.2f}")
PY
}

"$BIN" prepare "$DATA/3h" 18 5000000
"$BIN" prepare "$DATA/tiny" 18 1000
echo "data: $(du -sh "$DATA/3h" | cut -f1) in 18 chunk files"

echo "== loopback, unlimited"
start_sink fast
compare "$DATA/3h" 15 "$DATA/fast.json"
echo "== the fixed cost: 18 chunks of 1 kB"
compare "$DATA/tiny" 15 "$DATA/tiny.json"
echo "== loopback limited to 100 Mbit/s (12.5 MB/s)"
start_sink slow 12500000
compare "$DATA/3h" 3 "$DATA/slow.json"

echo "== peak memory (engine process) by chunk size, 18 chunks each"
start_sink mem
for size in 1000000 5000000 20000000; do
  "$BIN" prepare "$DATA/m$size" 18 "$size"
  /usr/bin/time -v "$BIN" upload "$DATA/m$size" "$BASE" 2>&1 \
    | grep "Maximum resident" | sed "s/^\s*/chunk $size bytes: /"
done
/usr/bin/time -v "$BIN" start "$DATA/3h" 2>&1 | grep "Maximum resident" | sed 's/^\s*/start-up only: /'
chunks="$(echo "$DATA"/m20000000/*/)"
(cd "$chunks" && /usr/bin/time -v curl -sf -o /dev/null -T "{$(ls ./*.aac | sed 's|^\./||' | paste -sd, -)}" "$BASE/curl/x/") 2>&1 \
  | grep "Maximum resident" | sed 's/^\s*/curl -T, 20 MB chunks: /'
