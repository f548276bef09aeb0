#!/usr/bin/env bash
# Runs a command with a reachable PulseAudio server. When none is reachable, starts a
# private one with a null sink for the command's lifetime and stops it afterwards.
set -uo pipefail
if pactl info >/dev/null 2>&1; then
    exec "$@"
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
