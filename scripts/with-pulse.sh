#!/usr/bin/env bash
# Runs a command with a reachable PulseAudio server. When none is reachable, starts a
# private one with a null sink for the command's lifetime and stops it afterwards.
# The files that the command's conversions replace go to a trash of its own
# ($XDG_DATA_HOME/Trash in a temporary folder), removed afterwards, not to the user's.
set -uo pipefail
data=$(mktemp -d /tmp/tunefold-data.XXXXXX)
export XDG_DATA_HOME="$data"
trap 'rm -rf "$data"' EXIT
if pactl info >/dev/null 2>&1; then
    "$@"
    exit $?
fi
runtime=$(mktemp -d /tmp/tunefold-pulse.XXXXXX)
export XDG_RUNTIME_DIR="$runtime"
export PULSE_RUNTIME_PATH="$runtime/pulse"
export PULSE_SERVER="unix:$runtime/pulse/native"
mkdir -p "$runtime/pulse"
pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit --system=false \
    -n --load="module-native-protocol-unix socket=$runtime/pulse/native auth-anonymous=1" \
    --load="module-null-sink sink_name=tunefold_null" --load="module-always-sink" \
    >"$runtime/pulse.log" 2>&1 &
pid=$!
for _ in $(seq 1 100); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.05
done
pactl set-default-sink tunefold_null >/dev/null 2>&1 || true
"$@"
rc=$?
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
rm -rf "$runtime"
exit $rc
