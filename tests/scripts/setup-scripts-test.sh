#!/usr/bin/env bash
# Runs scripts/run, scripts/setup and scripts/test from a scratch copy with apt,
# sudo, dpkg-query, curl, cmake, ctest and the sound server stubbed on PATH: each
# stub records its call in a log and does only what the scripts need next (cmake
# writes a build folder and an `ostrel` that records that it ran). No network, no
# package changes, no real build.
# Usage: setup-scripts-test.sh <source scripts folder>
set -euo pipefail
SOURCE_SCRIPTS="$(cd "$1" && pwd)"
ICON_TABLE="$SOURCE_SCRIPTS/../src/app/shell/icons/Icons.cpp"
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
# STUB_CURL=offline: no connection; STUB_CURL=junk: a download shaped like the
# package asked for (the font or the icons), but not the pinned one.
stub curl 'echo "curl $*" >> "$LOG"
out=""; url=""; while [ $# -gt 0 ]; do [ "$1" = -o ] && out="$2"; url="$1"; shift; done
case "${STUB_CURL:-offline}" in
  junk) d="$(mktemp -d)"; mkdir -p "$d/package/dist/public/static" "$d/package/icons"
        echo junk > "$d/package/dist/public/static/Pretendard-Regular.otf"
        echo junk > "$d/package/icons/x.svg"; echo junk > "$d/package/LICENSE"
        tar -czf "$out" -C "$d" package; rm -rf "$d" ;;
  *) echo "curl: (6) Could not resolve host: registry.npmjs.org" >&2; exit 6 ;;
esac'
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
stub ctest 'echo "ctest $*" >> "$LOG"; cat "$STATE/ctest.out"'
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
  # The icon fetch reads the program's symbol table.
  mkdir -p "$REPO/src/app/shell/icons"
  cp "$ICON_TABLE" "$REPO/src/app/shell/icons/"
  export LOG="$SCRATCH/log$CASE" STATE="$SCRATCH/state$CASE"
  : > "$LOG"; mkdir -p "$STATE"
  export STUB_UID="$(/usr/bin/id -u)" STUB_INSTALLED=all STUB_CURL=offline
}
export PATH="$STUBS:/usr/local/bin:/usr/bin:/bin" DISPLAY=:0 HOME="$SCRATCH/home"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM OSTREL_BUILD_DIR OSTREL_BUILD_TYPE SUDO_USER || true
mkdir -p "$HOME"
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

# Offline, the font and the icons are each tried once, with a short connect
# timeout and no retries; each failure is remembered for the day; npm is never
# used.
fresh
"$REPO/scripts/run" </dev/null 2>"$SCRATCH/err" || fail "offline run"
check "the offline run says so in one line for the font" test "$(grep -c 'Pretendard' "$SCRATCH/err")" = 1
check "and in one line for the icons" test "$(grep -c 'lucide' "$SCRATCH/err")" = 1
"$REPO/scripts/run" </dev/null 2>"$SCRATCH/err2" || fail "second offline run"
check "the font is tried once a day" test "$(count '^curl .*pretendard-')" = 1
check "the icons are tried once a day" test "$(count '^curl .*lucide-static-')" = 1
check "the second offline run is quiet" test ! -s "$SCRATCH/err2"
check "the fetch has a connect timeout" test "$(count '^curl .*--connect-timeout')" = 2
if grep -q -- '--retry' "$LOG"; then fail "the fetch retries"; fi
echo 2000-01-01 > "$REPO/build/resources/fonts/.fetch-failed"
echo 2000-01-01 > "$REPO/build/resources/icons/.fetch-failed"
"$REPO/scripts/run" </dev/null 2>/dev/null || fail "offline run on a later day"
check "a later day tries the font again" test "$(count '^curl .*pretendard-')" = 2
check "a later day tries the icons again" test "$(count '^curl .*lucide-static-')" = 2
check "npm is never run" test "$(count '^npm')" = 0
check "the program still starts" test "$(count '^ostrel ran')" = 3

# Icons already in place for every symbol of the table: no fetch; one that the
# table names but is missing: a fetch.
fresh
mkdir -p "$REPO/build/resources/icons"
icons="$(sed -n '/symbol table begin/,/symbol table end/s/^ *{"[^"]*", *"\([a-z0-9-]*\)".*/\1/p' "$ICON_TABLE" | sort -u)"
check "the table names icons" test "$(wc -w <<<"$icons")" -gt 10
for n in $icons; do : > "$REPO/build/resources/icons/$n.svg"; done
"$REPO/scripts/run" </dev/null 2>/dev/null || fail "run with the icons in place"
check "icons in place are not fetched" test "$(count '^curl .*lucide-static-')" = 0
rm "$REPO/build/resources/icons/x.svg"
"$REPO/scripts/run" </dev/null 2>/dev/null || fail "run with an icon missing"
check "a missing icon fetches the icons" test "$(count '^curl .*lucide-static-')" = 1

# A download that is not the pinned package installs nothing.
fresh
STUB_CURL=junk "$REPO/scripts/run" </dev/null 2>"$SCRATCH/err" || fail "run with a bad download"
check "a bad download is reported for each package" test "$(grep -c 'checksum' "$SCRATCH/err")" = 2
if compgen -G "$REPO/build/resources/fonts/Pretendard-*" >/dev/null; then fail "a bad download installed a font"; fi
if compgen -G "$REPO/build/resources/icons/*.svg" >/dev/null; then fail "a bad download installed icons"; fi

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
if env -u DISPLAY "$REPO/scripts/run" </dev/null 2>"$SCRATCH/err"; then fail "run without a display"; fi
check "one line" test "$(wc -l < "$SCRATCH/err")" = 1
check "names the graphical session" grep -q 'graphical session' "$SCRATCH/err"
check "nothing done" test ! -s "$LOG"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all checks passed"
