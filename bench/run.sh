#!/usr/bin/env bash
# Runs every benchmark executable of the build and prints one table of their BENCH lines:
#   operation | ours | peers (same input, same run) | ours / first peer | target
# Each benchmark prints lines "BENCH <operation> | <ours> | <peer>=<figure> ... | <target>".
set -uo pipefail
build=${1:-build}
out=$(mktemp)
for exe in $(find "$build/bench" -maxdepth 2 -type f -name 'bench_*' -perm -u+x | sort); do
    echo "== $(basename "$exe")" >&2
    "$exe" 2>&1 | tee -a "$out" | grep -v '^BENCH' >&2
done
echo
grep '^BENCH' "$out" | sed 's/^BENCH //' | awk -F'|' '
function trim(s) { gsub(/^[ \t]+|[ \t]+$/, "", s); return s }
function num(s) { if (match(s, /-?[0-9]+(\.[0-9]+)?/)) return substr(s, RSTART, RLENGTH) + 0; return "" }
BEGIN {
    printf "%-72s | %-22s | %-44s | %-7s | %s\n", "operation", "ours", "peers", "ratio", "target"
    line = ""; for (i = 0; i < 170; i++) line = line "-"; print line
}
{
    op = trim($1); ours = trim($2); peers = trim($3); target = trim($4)
    ratio = ""
    if (peers != "") {
        split(peers, p, " "); split(p[1], kv, "=")
        a = num(ours); b = num(kv[2])
        if (a != "" && b != "" && b != 0) ratio = sprintf("%.2f", a / b)
    }
    printf "%-72s | %-22s | %-44s | %-7s | %s\n", op, ours, peers, ratio, target
}'
rm -f "$out"
