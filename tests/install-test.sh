#!/bin/sh
# Installs a build into a scratch prefix and checks that the program, its desktop
# entry and its icon land in their XDG places, the entry starting the installed
# program and naming its window class, the shipped font and symbols beside it,
# and that the README's uninstall (xargs rm < manifest) removes it all again.
# The build folder is not written: its install_manifest.txt is the user's record
# of their own install, so the install script runs from a copy that writes its
# manifest into the scratch folder.
# Usage: install-test.sh <build folder> <source folder>
set -eu
build="$(cd "$1" && pwd)" source="$(cd "$2" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"
status=0
expect() { # expect <description> <command...>
  what="$1"; shift
  if ! "$@"; then echo "FAIL: $what"; status=1; fi
}

sed "s|\"$build/\${CMAKE_INSTALL_MANIFEST}\"|\"$scratch/manifest\"|" "$build/cmake_install.cmake" \
  > "$scratch/cmake_install.cmake"
if cmp -s "$build/cmake_install.cmake" "$scratch/cmake_install.cmake"; then
  echo "FAIL: the install script writes its manifest in a way this test does not know"; exit 1
fi
before="$(cat "$build/install_manifest.txt" 2>/dev/null || echo none)"
: > "$scratch/stamp"
cmake -DCMAKE_INSTALL_PREFIX="$prefix" -P "$scratch/cmake_install.cmake" >/dev/null
expect "the user's install manifest is untouched" \
  test "$(cat "$build/install_manifest.txt" 2>/dev/null || echo none)" = "$before"
expect "nothing else is written into the build folder" \
  test -z "$(find "$build" -maxdepth 1 -type f -newer "$scratch/stamp" -name '*.desktop')"

entry="$prefix/share/applications/io.ostrel.Ostrel.desktop"
expect "the program is installed" test -x "$prefix/bin/ostrel"
expect "the desktop entry is installed" test -f "$entry"
expect "the entry starts the installed program" grep -qx "Exec=$prefix/bin/ostrel" "$entry"
expect "the entry names the icon" grep -qx "Icon=io.ostrel.Ostrel" "$entry"
expect "the icon is installed" test -f "$prefix/share/icons/hicolor/scalable/apps/io.ostrel.Ostrel.svg"
# On X11 the window class is the application name, the first word of --version.
name="$("$prefix/bin/ostrel" --version | cut -d' ' -f1)"
expect "the entry's StartupWMClass is the window class ($name)" grep -qx "StartupWMClass=$name" "$entry"
# The codec module is loaded at run time through the program's RUNPATH, which
# must lead from the installed program to the installed module (not into the build).
runpath="$(readelf -d "$prefix/bin/ostrel" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')"
expect "the program's RUNPATH is relative to it ($runpath)" test "${runpath#\$ORIGIN/}" != "$runpath"
expect "the codec module is installed where the RUNPATH leads" \
  test -f "$prefix/bin/${runpath#\$ORIGIN/}/libostrel-codec.so"
if command -v desktop-file-validate >/dev/null 2>&1; then
  expect "the entry is valid" desktop-file-validate "$entry"
fi
for file in "$source"/resources/fonts/* "$source"/resources/icons/*; do
  kind="$(basename "$(dirname "$file")")"
  expect "$kind/$(basename "$file") is installed" test -f "$prefix/share/ostrel/$kind/$(basename "$file")"
done

xargs rm < "$scratch/manifest"
expect "the README's uninstall removes every installed file" test -z "$(find "$prefix" -type f)"
exit "$status"
