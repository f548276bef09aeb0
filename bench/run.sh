#!/usr/bin/env bash
# Runs every benchmark executable of the build and prints one table of their BENCH lines:
#   operation | ours | peers | target
set -uo pipefail
build=${1:-build}
out=$(mktemp)
for exe in $(find "$build/bench" -maxdepth 2 -type f -name 'bench_*' -perm -u+x | sort); do
    echo "== $(basename "$exe")" >&2
    "$exe" 2>&1 | tee -a "$out" | grep -v '^BENCH' >&2
done
echo
printf '%-70s | %-14s | %-40s | %s\n' "operation" "ours" "peers" "target"
printf '%s\n' "$(printf '%.0s-' $(seq 1 150))"
grep '^BENCH' "$out" | sed 's/^BENCH //' | while IFS='|' read -r op ours peers target; do
    printf '%-70s | %-14s | %-40s | %s\n' "$(echo $op)" "$(echo $ours)" "$(echo $peers)" "$(echo $target)"
done
rm -f "$out"
