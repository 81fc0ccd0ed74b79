#!/usr/bin/env bash
# Runs scripts/run, scripts/setup and scripts/test from a scratch copy with apt,
# sudo, dpkg-query, curl, npm, cmake, ctest and the sound server stubbed on PATH: each
# stub records its call in a log and does only what the scripts need next (cmake
# writes a build folder and an `ostrel` that records that it ran). No network, no
# package changes, no real build.
# Usage: setup-scripts-test.sh <source scripts folder>
set -euo pipefail
SOURCE_SCRIPTS="$(cd "$1" && pwd)"
SCRATCH="$(mktemp -d /tmp/ostrel-scripts-test.XXXXXX)"
trap 'rm -rf "$SCRATCH"' EXIT
STUBS="$SCRATCH/stubs"
mkdir -p "$STUBS"
failures=0

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
check() { # check <description> <command...>
  local what="$1"; shift
  if ! "$@"; then fail "$what"; fi
}

stub() { # stub <name> <body>
  printf '#!/usr/bin/env bash\n%s\n' "$2" > "$STUBS/$1"
  chmod +x "$STUBS/$1"
}
# Every stub appends "<name> <arguments>" to $LOG.
stub sudo 'echo "sudo $*" >> "$LOG"; exec "$@"'
stub apt-get 'echo "apt-get $*" >> "$LOG"'
stub npm 'echo "npm $*" >> "$LOG"'
stub id 'if [ "$1" = -u ]; then echo "${STUB_UID:-0}"; else exec /usr/bin/id "$@"; fi'
# STUB_INSTALLED=all: every package asked for is installed; else none is.
stub dpkg-query 'echo "dpkg-query $*" >> "$LOG"
[ "${STUB_INSTALLED:-}" = all ] || exit 1
for p in "$@"; do case "$p" in -*) ;; *) echo "ii  $p" ;; esac; done'
# Nothing is downloaded: a fetch would fail like one without a network.
stub curl 'echo "curl $*" >> "$LOG"; exit 6'
# A build holds while $STATE/hold exists (after creating $STATE/held), and notes
# an overlap when another build is inside.
stub cmake 'echo "cmake $*" >> "$LOG"
if [ "$1" = -S ]; then
  build="$4"; mkdir -p "$build"; : > "$build/build.ninja"
  echo "CMAKE_BUILD_TYPE:STRING=${6#-DCMAKE_BUILD_TYPE=}" > "$build/CMakeCache.txt"
  exit 0
fi
[ "$1" = --build ] || exit 0
build="$2"
mkdir "$STATE/building" 2>/dev/null || echo "OVERLAP" >> "$LOG"
if [ -e "$STATE/hold" ] && [ ! -e "$STATE/held" ]; then
  : > "$STATE/held"
  for _ in $(seq 200); do [ -e "$STATE/hold" ] || break; sleep 0.05; done
fi
mkdir -p "$build/src/app"
printf "#!/bin/sh\necho \"ostrel ran \$*\" >> \"\$LOG\"\n" > "$build/src/app/ostrel"
chmod +x "$build/src/app/ostrel"
rmdir "$STATE/building" 2>/dev/null || true'
# The tests write a file where TMPDIR says, and with STUB_LEAK one in the folder
# scripts/test watches.
stub ctest 'echo "ctest $*" >> "$LOG"; cat "$STATE/ctest.out"
echo "$TMPDIR" > "$STATE/tmpdir"; mktemp >/dev/null
[ -z "${STUB_LEAK:-}" ] || : > "$OSTREL_TEST_WATCH_TMP/dbus-leftover"'
stub pulseaudio 'echo "pulseaudio $*" >> "$LOG"
mkdir -p "$XDG_RUNTIME_DIR/pulse"
sleep 60 </dev/null >/dev/null 2>&1 & echo $! > "$XDG_RUNTIME_DIR/pulse/pid"'

# A fresh copy of the scripts with an empty build folder, a clean state and log.
CASE=0
fresh() {
  CASE=$((CASE + 1))
  REPO="$SCRATCH/repo$CASE"
  mkdir -p "$REPO"
  cp -r "$SOURCE_SCRIPTS" "$REPO/scripts"
  export LOG="$SCRATCH/log$CASE" STATE="$SCRATCH/state$CASE"
  : > "$LOG"; mkdir -p "$STATE"
  export STUB_UID="$(/usr/bin/id -u)" STUB_INSTALLED=all
}
# Most cases need no display: the platform asked for is not a window system.
export PATH="$STUBS:/usr/local/bin:/usr/bin:/bin" QT_QPA_PLATFORM=offscreen HOME="$SCRATCH/home"
export OSTREL_TEST_WATCH_TMP="$SCRATCH/watch"
unset WAYLAND_DISPLAY DISPLAY OSTREL_BUILD_DIR OSTREL_BUILD_TYPE SUDO_USER STUB_LEAK || true
mkdir -p "$HOME" "$OSTREL_TEST_WATCH_TMP"
count() { grep -c -- "$1" "$LOG" || true; }

# scripts/run installs what building and running need, through sudo and apt-get
# only, and none of the test services or tools.
fresh
STUB_UID=1000 STUB_INSTALLED=none "$REPO/scripts/run" --flag </dev/null 2>"$SCRATCH/err" || fail "run without packages: $(cat "$SCRATCH/err")"
install_line="$(grep '^apt-get install' "$LOG" || true)"
check "run installs with apt-get" test -n "$install_line"
check "run asks for qt6-wayland" grep -qw qt6-wayland <<<"$install_line"
for p in ${install_line#apt-get install}; do
  case " pulseaudio pulseaudio-utils xvfb xauth gnome-keyring dbus-x11 dbus-daemon npm hyperfine
         poppler-utils cmark cmark-gfm python3-docx python3-levenshtein ffmpeg time " in
    *[[:space:]]"$p"[[:space:]]*) fail "run installs $p" ;;
  esac
done
check "sudo runs apt-get and nothing else" test "$(grep '^sudo ' "$LOG" | grep -vc '^sudo apt-get ')" = 0
check "sudo runs the install" grep -q '^sudo apt-get install' "$LOG"
check "the program started with its arguments" grep -qx 'ostrel ran --flag' "$LOG"

# scripts/test adds the test services and tools.
fresh
: > "$STATE/ctest.out"
STUB_INSTALLED=none "$REPO/scripts/test" </dev/null >/dev/null 2>"$SCRATCH/err" || fail "test with all passing: $(cat "$SCRATCH/err")"
for p in pulseaudio gnome-keyring ffmpeg hyperfine qt6-wayland; do
  check "test installs $p" grep -q "^apt-get install.* $p\\b" "$LOG"
done

# scripts/test fails when a test was skipped for want of its service.
fresh
cat > "$STATE/ctest.out" <<'OUT'
1/2 Test #1: tst_core_pulse.PulseCaptureTest ....***Skipped   0.05 sec
2/2 Test #2: tst_core_audio.GapRulesTest ........   Passed    0.10 sec

100% tests passed, 0 tests failed out of 2

The following tests did not run:
	  1 - tst_core_pulse.PulseCaptureTest (Skipped)
OUT
if "$REPO/scripts/test" </dev/null >/dev/null 2>"$SCRATCH/err"; then fail "test passed with a skipped audio test"; fi
check "test names the skipped class" grep -q 'tst_core_pulse.PulseCaptureTest' "$SCRATCH/err"

# A second launch with nothing changed neither configures nor installs.
fresh
"$REPO/scripts/run" </dev/null 2>/dev/null || fail "first run"
check "a new build folder is configured" test "$(count '^cmake -S')" = 1
"$REPO/scripts/run" </dev/null 2>/dev/null || fail "second run"
check "the second run does not configure" test "$(count '^cmake -S')" = 1
check "the second run builds only the app (a no-op for ninja)" grep -q -- '--target ostrel' "$LOG"
check "both runs started the program" test "$(count '^ostrel ran')" = 2
check "nothing installed" test "$(count '^apt-get')" = 0

# Nothing is fetched from a network: the font and the symbols are in the repository.
fresh
STUB_INSTALLED=none "$REPO/scripts/test" </dev/null >/dev/null 2>/dev/null || fail "test run for the fetch check"
check "nothing is downloaded" test "$(count '^curl\|^npm')" = 0

# Two launches at once: the second waits for the first's build, then starts.
fresh
: > "$STATE/hold"
"$REPO/scripts/run" </dev/null 2>"$SCRATCH/a.err" & a=$!
for _ in $(seq 200); do [ -e "$STATE/held" ] && break; sleep 0.05; done
check "the first build started" test -e "$STATE/held"
"$REPO/scripts/run" </dev/null 2>"$SCRATCH/b.err" & b=$!
for _ in $(seq 200); do
  grep -q 'waiting for another build' "$SCRATCH/b.err" && break
  grep -q OVERLAP "$LOG" && break
  sleep 0.05
done
check "the second run waits for the first" grep -q 'waiting for another build' "$SCRATCH/b.err"
rm -f "$STATE/hold"
wait "$a" || fail "first of two runs"
wait "$b" || fail "second of two runs"
if grep -q OVERLAP "$LOG"; then fail "two builds ran at once"; fi
check "both started the program" test "$(count '^ostrel ran')" = 2
check "the new folder was configured once" test "$(count '^cmake -S')" = 1

# A build folder of another user (say, root's from scripts/test) stops the run
# with one line naming it; the same under sudo.
fresh
mkdir -p "$REPO/build"
if STUB_UID=4242 "$REPO/scripts/run" </dev/null 2>"$SCRATCH/err"; then fail "run in another user's build folder"; fi
check "names the folder to remove" grep -q "rm -rf '$REPO/build'" "$SCRATCH/err"
check "one line" test "$(wc -l < "$SCRATCH/err")" = 1
if STUB_UID=0 SUDO_USER=someone "$REPO/scripts/run" </dev/null 2>"$SCRATCH/err"; then fail "run through sudo"; fi
check "says not through sudo" grep -q 'not through sudo' "$SCRATCH/err"
check "nothing built or installed" test "$(count '^cmake\|^apt-get')" = 0

# Without a display: one line, before anything is installed or built.
fresh
if env -u QT_QPA_PLATFORM "$REPO/scripts/run" </dev/null 2>"$SCRATCH/err"; then fail "run without a display"; fi
check "one line" test "$(wc -l < "$SCRATCH/err")" = 1
check "names the graphical session" grep -q 'graphical session' "$SCRATCH/err"
check "nothing done" test ! -s "$LOG"

# A display named but not there (a closed session's WAYLAND_DISPLAY, an X server
# that has gone): said within seconds, before anything is installed or built.
fresh
started=$SECONDS
if env -u QT_QPA_PLATFORM WAYLAND_DISPLAY="$SCRATCH/no-such-socket" DISPLAY=:4711 \
    STUB_INSTALLED=none "$REPO/scripts/run" </dev/null 2>"$SCRATCH/err"; then
  fail "run with a stale display"
fi
check "said within seconds" test $((SECONDS - started)) -le 5
check "one line" test "$(wc -l < "$SCRATCH/err")" = 1
check "names both displays" grep -q "cannot reach the display (WAYLAND_DISPLAY=$SCRATCH/no-such-socket, DISPLAY=:4711)" "$SCRATCH/err"
check "nothing installed or built" test ! -s "$LOG"
# A display that answers (a socket that accepts) lets the run go on.
perl -MIO::Socket::UNIX -e 'my $s = IO::Socket::UNIX->new(Local => $ARGV[0], Listen => 1) or exit 1; sleep 60' \
  "$SCRATCH/wayland-live" </dev/null >/dev/null 2>&1 & display_pid=$!
for _ in $(seq 100); do [ -S "$SCRATCH/wayland-live" ] && break; sleep 0.05; done
env -u QT_QPA_PLATFORM WAYLAND_DISPLAY="$SCRATCH/wayland-live" DISPLAY=:4711 "$REPO/scripts/run" </dev/null 2>"$SCRATCH/err" \
  || fail "run with a live display: $(cat "$SCRATCH/err")"
check "the program started on the live display" test "$(count '^ostrel ran')" = 1
kill "$display_pid"; wait "$display_pid" 2>/dev/null || true

# `sudo cmake --install build` leaves root's install manifest in the user's
# build folder: the next run builds and starts, and removes nothing. (Files of
# another owner need root to make.)
if [ "$(/usr/bin/id -u)" = 0 ]; then
  fresh
  "$REPO/scripts/run" </dev/null 2>/dev/null || fail "first run before the install"
  echo /usr/local/bin/ostrel > "$REPO/build/install_manifest.txt"
  chown 65534 "$REPO/build/install_manifest.txt"
  "$REPO/scripts/run" </dev/null 2>"$SCRATCH/err" || fail "run after an install as root: $(cat "$SCRATCH/err")"
  check "the program started after the install" test "$(count '^ostrel ran')" = 2
  check "the manifest is kept" grep -qx /usr/local/bin/ostrel "$REPO/build/install_manifest.txt"
  # A build file of another user still stops the run.
  chown 65534 "$REPO/build/build.ninja"
  if "$REPO/scripts/run" </dev/null 2>"$SCRATCH/err"; then fail "run with another user's build.ninja"; fi
  check "names the folder" grep -q "belongs to another user" "$SCRATCH/err"
else
  echo "note: the install-as-root case needs root to make a file of another owner; not run" >&2
fi

# scripts/test gives the tests a temporary folder that it removes, and fails
# when the run left anything in /tmp.
fresh
: > "$STATE/ctest.out"
"$REPO/scripts/test" </dev/null >/dev/null 2>"$SCRATCH/err" || fail "test with nothing left: $(cat "$SCRATCH/err")"
check "the tests had a temporary folder of their own" test -n "$(cat "$STATE/tmpdir")"
check "which is removed" test ! -e "$(cat "$STATE/tmpdir")"
check "and not the watched one" test -z "$(ls -A "$OSTREL_TEST_WATCH_TMP")"
if STUB_LEAK=1 "$REPO/scripts/test" </dev/null >/dev/null 2>"$SCRATCH/err"; then fail "test passed with a file left in /tmp"; fi
check "names what was left" grep -qx 'dbus-leftover' "$SCRATCH/err"
rm -f "$OSTREL_TEST_WATCH_TMP/dbus-leftover"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all checks passed"
