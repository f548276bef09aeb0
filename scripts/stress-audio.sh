#!/usr/bin/env bash
# Runs the audio tests again and again, two at a time as `make test` runs them, under one private
# PulseAudio server (scripts/with-pulse.sh), and counts the rounds that failed. Not part of
# `make test`: it is for the rare fault that one run does not show.
#
#   scripts/stress-audio.sh ROUNDS [BUILD_DIR]
#
# Each failed round's output is kept as stress-<round>.log in a folder the script names at the
# end; the exit code is 0 only when every round passed.
set -uo pipefail
if [[ $# -lt 1 || ! $1 =~ ^[0-9]+$ ]]; then
    echo "usage: $0 ROUNDS [BUILD_DIR]" >&2
    exit 2
fi
rounds=$1
build=${2:-build}
here=$(cd "$(dirname "$0")" && pwd)
tests='^(test_audio_output|test_pulse_output|test_mp3_player|test_wave_device|test_device_loss|test_wave_playback|test_transport|test_conversion_e2e)$'
logs=$(mktemp -d "${TMPDIR:-/tmp}/tunefold-stress.XXXXXX")
export QT_QPA_PLATFORM=offscreen rounds build tests logs
exec "$here/with-pulse.sh" bash -c '
    failed=0
    for round in $(seq 1 "$rounds"); do
        if ! ctest --test-dir "$build" -R "$tests" -j 2 --output-on-failure >"$logs/round.log" 2>&1; then
            failed=$((failed + 1))
            mv "$logs/round.log" "$logs/stress-$round.log"
            echo "round $round failed: $logs/stress-$round.log"
        fi
        echo "round $round of $rounds, $failed failed"
    done
    rm -f "$logs/round.log"
    echo "$rounds rounds, $failed failed; logs of failed rounds in $logs"
    [[ $failed -eq 0 ]]
'
