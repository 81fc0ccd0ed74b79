#!/bin/sh
# Installs a build into a scratch prefix and checks that the program, its desktop
# entry and its icon land in their XDG places, the entry starting the installed
# program, and the fetched font and icons (if any) where the program looks for them.
# Usage: install-test.sh <build folder>
set -eu
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
status=0
expect() { # expect <description> <command...>
  what="$1"; shift
  if ! "$@"; then echo "FAIL: $what"; status=1; fi
}
entry="$prefix/share/applications/io.ostrel.Ostrel.desktop"
expect "the program is installed" test -x "$prefix/bin/ostrel"
expect "the desktop entry is installed" test -f "$entry"
expect "the entry starts the installed program" grep -qx "Exec=$prefix/bin/ostrel" "$entry"
expect "the entry names the icon" grep -qx "Icon=io.ostrel.Ostrel" "$entry"
expect "the icon is installed" test -f "$prefix/share/icons/hicolor/scalable/apps/io.ostrel.Ostrel.svg"
if command -v desktop-file-validate >/dev/null 2>&1; then
  expect "the entry is valid" desktop-file-validate "$entry"
fi
for font in "$build"/resources/fonts/Pretendard-*.otf; do
  [ -e "$font" ] || continue
  expect "$(basename "$font") is installed" test -f "$prefix/share/ostrel/fonts/$(basename "$font")"
done
for icon in "$build"/resources/icons/*.svg "$build"/resources/icons/LICENSE; do
  [ -e "$icon" ] || continue
  expect "icon $(basename "$icon") is installed" test -f "$prefix/share/ostrel/icons/$(basename "$icon")"
done
exit "$status"
