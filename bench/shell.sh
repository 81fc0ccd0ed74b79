#!/usr/bin/env bash
# The main window's start-up (also with 500 recordings waiting for upload)
# against a bare QML ApplicationWindow, both as a
# separate minimal program (bench_barewindow, the anchor) and started the same
# way inside the program's binary (offscreen), the shared objects each loads, its
# resident memory after start-up, and
# its idle CPU over 60 s. The program talks to a closed loopback port, keeps
# its tokens in memory and its settings and store in a temporary HOME.
# Usage: bench/shell.sh [build dir] [idle seconds, default 60]; RUNS=n sets the
# hyperfine runs per series (default 30).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
IDLE="${2:-60}"
cmake --build "$BUILD" --target bench_startup bench_barewindow >/dev/null
BIN="$BUILD/bench/bench_startup"
ANCHOR="$BUILD/bench/bench_barewindow"
DATA="$(mktemp -d /tmp/ostrel-bench.XXXXXX)"
trap 'rm -rf "$DATA"' EXIT
mkdir -m 700 "$DATA/run"
export HOME="$DATA" XDG_RUNTIME_DIR="$DATA/run" XDG_CONFIG_HOME="$DATA/config" \
  QT_QPA_PLATFORM=offscreen RADEZ_ARA_KEYCHAIN=memory RADEZ_ARA_SERVER=http://127.0.0.1:9 \
  RADEZ_ARA_STORE="$DATA/store"

# A second store with 500 recordings waiting for upload (a row each in the
# notes list); that start counts the first frame that shows them all.
RADEZ_ARA_STORE="$DATA/store500" "$BIN" fill 500
hyperfine --warmup 3 --runs "${RUNS:-30}" --export-json "$DATA/start.json" \
  -n anchor "$ANCHOR" -n bare "$BIN bare" -n main "$BIN main" \
  -n main500 "env RADEZ_ARA_STORE=$DATA/store500 $BIN main --waiting 500" >/dev/null
python3 - "$DATA/start.json" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
for name in ("anchor", "bare", "main", "main500"):
    t = sorted(r[name]["times"])
    print(f"{name:7} min {t[0]*1000:6.1f}  median {r[name]['median']*1000:6.1f}  max {t[-1]*1000:6.1f} ms")
print(f"ratio of the medians (main / anchor): {r['main']['median'] / r['anchor']['median']:.2f}")
print(f"ratio of the medians (main, 500 waiting / anchor): {r['main500']['median'] / r['anchor']['median']:.2f}")
print(f"ratio of the medians (bare in the program's binary / anchor): {r['bare']['median'] / r['anchor']['median']:.2f}")
PY
# The shared objects loaded up to the first frame (the program's libraries, their
# dependencies and the Qt plugins), counted from the dynamic loader's own log.
for mode in anchor bare main; do
  if [ "$mode" = anchor ]; then cmd=("$ANCHOR"); else cmd=("$BIN" "$mode"); fi
  echo "$mode shared objects loaded: $(LD_DEBUG=libs "${cmd[@]}" 2>&1 >/dev/null | grep -c 'calling init:')"
done
for mode in bare main; do
  /usr/bin/time -f "$mode peak resident memory %M KiB" "$BIN" $mode >/dev/null
done
"$BIN" main --idle "$IDLE" | tail -1
