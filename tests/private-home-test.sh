#!/bin/sh
# Runs a test class with HOME and the XDG folders set to an empty folder and
# checks that the folder is still empty afterwards: tests keep to a HOME of their
# own. The class is one that talks to sound servers, whose client library writes
# a cookie under HOME.
set -eu
binary="$1" class="$2"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
status=0
env -u PULSE_SERVER HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
  XDG_CACHE_HOME="$home/.cache" XDG_STATE_HOME="$home/.local/state" \
  "$binary" -class "$class" >/dev/null || status=$?
if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
  echo "$class failed ($status)"; exit 1
fi
written="$(find "$home" -mindepth 1)"
if [ -n "$written" ]; then
  echo "the tests wrote into HOME:"; echo "$written"; exit 1
fi
