#!/bin/sh
# Runs the keyring test class of a test binary against a real Secret Service:
# gnome-keyring-daemon, unlocked with a throw-away password, inside a private D-Bus
# session, with a private HOME and runtime folder. Both end with the session; the
# bus listens in the scratch folder (the session configuration would use /tmp).
# Without those programs the class is reported as skipped (exit 77).
set -eu
binary="$1"
for tool in dbus-run-session gnome-keyring-daemon; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "no $tool: the keyring test needs it (scripts/test installs it)"
    exit 77
  fi
done
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/run"
chmod 700 "$scratch/run"
export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run" XDG_DATA_HOME="$scratch/home/.local/share"
export OSTREL_SECRET_SERVICE=1 QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION
cat > "$scratch/bus.conf" <<CONF
<busconfig>
  <type>session</type>
  <listen>unix:dir=$scratch/run</listen>
  <auth>EXTERNAL</auth>
  <standard_session_servicedirs/>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
status=0
dbus-run-session --config-file="$scratch/bus.conf" -- sh -c '
  printf pw | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null
  exec "$0" -class KeychainTokenStoreTest' "$binary" || status=$?
exit "$status"
