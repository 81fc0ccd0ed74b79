#!/bin/sh
# Starts the real program the ways that end before a window: its command line
# (--help, --version, an unknown option) and a display that is not there, which
# must be a plain line and an exit code, not Qt's abort.
# Usage: app-start-test.sh <ostrel>
set -eu
app="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
status=0
expect() { # expect <description> <command...>
  what="$1"; shift
  if ! "$@"; then echo "FAIL: $what"; status=1; fi
}
# run <expected exit code> <env arguments...>: output in $scratch/out and err.
run() {
  want="$1"; shift
  code=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" >"$scratch/out" 2>"$scratch/err" || code=$?
  expect "$* exits with $want (got $code: $(head -n 3 "$scratch/err"))" test "$code" = "$want"
}

run 0 "$app" --version
expect "--version names the program and its version" grep -qxE 'Ostrel [0-9]+(\.[0-9]+)+' "$scratch/out"
run 0 "$app" --help
expect "--help shows the usage" grep -q '^Usage: ' "$scratch/out"
expect "--help lists --version" grep -q -- '--version' "$scratch/out"
expect "--help does not list Qt's own options" test "$(grep -c -- '-platform' "$scratch/out")" = 0
run 0 "$app" -platform offscreen --version
run 2 "$app" --no-such-option
expect "an unknown option is named" grep -q -- 'no-such-option' "$scratch/err"
expect "and nothing is printed as output" test ! -s "$scratch/out"
run 2 "$app" some-file
expect "an unexpected argument is named" grep -q "some-file" "$scratch/err"

# A display named but not answering: a line within seconds, exit 1, no abort.
started="$(date +%s)"
run 1 WAYLAND_DISPLAY="$scratch/no-such-socket" DISPLAY=:4711 timeout 20 "$app"
expect "said within seconds" test $(($(date +%s) - started)) -le 10
expect "one line" test "$(wc -l < "$scratch/err")" = 1
expect "names the display" grep -q "cannot reach the display (WAYLAND_DISPLAY=$scratch/no-such-socket, DISPLAY=:4711)" "$scratch/err"
run 1 timeout 20 "$app"
expect "no display at all is said as such" grep -q "neither WAYLAND_DISPLAY nor DISPLAY is set" "$scratch/err"
exit "$status"
