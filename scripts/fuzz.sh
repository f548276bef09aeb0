#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) into
# build-fuzz/ and runs each on its seed corpus fuzz/corpus/<target>/, then for FUZZ_SECONDS more
# (default 30). Fails when a target does not build, or when a run finds a crash, a leak, an input
# that takes longer than FUZZ_TIMEOUT seconds (default 10) or too much memory; a finding is
# reported with the input's path and the command that replays it.
#
#   scripts/fuzz.sh                                   every target (make fuzz, CI)
#   FUZZ_SECONDS=3600 scripts/fuzz.sh fuzz_mp3info    one target, for an hour
#
# WERROR=ON (as in CI) makes every compiler warning an error.
#
# The inputs a run adds are kept in fuzz-out/<target>/corpus for the next run, findings and the
# log go to fuzz-out/<target>/; nothing is written into fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-30}
timeout=${FUZZ_TIMEOUT:-10}
jobs=${JOBS:-$(nproc)}
build=build-fuzz
out=fuzz-out

if [[ $# -gt 0 ]]; then
    targets=("$@")
else
    targets=()
    for source in fuzz/fuzz_*.cpp; do
        targets+=("$(basename "$source" .cpp)")
    done
fi

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTUNEFOLD_FUZZ=ON \
    -DTUNEFOLD_WERROR="${WERROR:-OFF}" "${launcher[@]}" >/dev/null

broken=()
for t in "${targets[@]}"; do
    echo "== build $t"
    cmake --build "$build" -j "$jobs" --target "$t" >"$build/$t.build.log" 2>&1 || {
        grep -E 'error:|Error [0-9]' "$build/$t.build.log" | head -n 40 || tail -n 40 "$build/$t.build.log"
        broken+=("$t")
    }
done
if [[ ${#broken[@]} -gt 0 ]]; then
    for t in "${broken[@]}"; do
        echo "fuzz: FAILED: $t does not build (log $build/$t.build.log)" >&2
    done
    exit 1
fi

# The targets write each input to a scratch file; memory-backed when there is /dev/shm, since the
# project file target saves through a file that is synced to disk.
scratch_root=/tmp
[[ -d /dev/shm && -w /dev/shm ]] && scratch_root=/dev/shm
scratch=$(mktemp -d "$scratch_root/tunefold-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

failed=()
summary=()
for t in "${targets[@]}"; do
    dir="$out/$t"
    mkdir -p "$dir/corpus"
    seeds=()
    if [[ -d fuzz/corpus/$t ]]; then
        seeds=("fuzz/corpus/$t")
    else
        echo "fuzz: $t has no seed corpus in fuzz/corpus/$t" >&2
    fi
    echo "== run $t: seeds, then $seconds s"
    status=0
    TMPDIR=$scratch QT_QPA_PLATFORM=offscreen "$build/fuzz/$t" -max_total_time="$seconds" \
        -timeout="$timeout" -max_len=65536 -print_final_stats=1 -artifact_prefix="$dir/" \
        "$dir/corpus" "${seeds[@]}" >"$dir/log" 2>&1 || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$dir/log")
    if [[ $status -eq 0 ]]; then
        summary+=("$(printf '%-20s %9s runs %7s runs/s  ok' "$t" "$runs" "$rate")")
        continue
    fi
    # The sanitizer's or libFuzzer's report, from its first line.
    first=$(grep -n -m 1 -E '==[0-9]+==ERROR|runtime error|: check failed|ALARM|out-of-memory' "$dir/log" |
        cut -d: -f1 || true)
    if [[ -n $first ]]; then
        sed -n "${first},$((first + 30))p" "$dir/log"
    else
        tail -n 30 "$dir/log"
    fi
    input=$(sed -n 's/.*Test unit written to //p' "$dir/log" | tail -n 1)
    echo "fuzz: FAILED: $t (exit status $status, log $dir/log)" >&2
    if [[ -n $input ]]; then
        echo "fuzz:   input:  $input" >&2
        echo "fuzz:   replay: QT_QPA_PLATFORM=offscreen $build/fuzz/$t $input" >&2
    fi
    summary+=("$(printf '%-20s %9s runs %7s runs/s  FAILED %s' "$t" "${runs:-?}" "${rate:-?}" "$input")")
    failed+=("$t")
done

echo "== fuzzing, $seconds s per target"
printf '%s\n' "${summary[@]}"
if [[ ${#failed[@]} -gt 0 ]]; then
    echo "fuzz: FAILED: ${failed[*]}" >&2
    exit 1
fi
