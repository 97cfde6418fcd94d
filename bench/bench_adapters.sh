#!/usr/bin/env bash
# Runs bench_adapters on the host and inside network namespaces of its own with 16 addressed links
# among 0 and 1,000 links without an address (veth pairs, as a container host keeps them), then
# prints, for each, what one tick of the whole program costs (16 windows and the launcher's watch,
# BM_ProgramTick/16) over its floor (one IPv4 address dump plus the statistics of the addressed
# links, BM_TickFloor; goal: at most 1.2), beside the whole-table dumps the program once made.
# Medians of several repetitions of CPU time, which other work on the machine disturbs least.
# Usage: bench/bench_adapters.sh [BUILD_DIR] [REPETITIONS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
repetitions=${2:-10}
binary=$build/bench/bench_adapters
[[ -x $binary ]] || { echo "build first: $binary" >&2; exit 1; }

# run [COMMAND PREFIX...]: the benchmarks' medians as "NAME CPU REAL" lines, in ns.
run() {
    "$@" "$binary" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
        --benchmark_format=csv 2>/dev/null |
        awk -F, '$1 ~ /_median"?$/ { name = $1; gsub(/"|_median/, "", name); print name, $4, $3 }'
}

# report LABEL: the figures and the ratios, from the lines of run on standard input.
report() {
    awk -v label="$1" '
        { cpu[$1] = $2; real[$1] = $3 }
        END {
            printf "%s\n", label
            n = split("BM_TickFloor BM_ProgramTick/1 BM_ProgramTick/16 BM_BareNetlinkDumps " \
                      "BM_NetlinkIpHelperRead BM_UpdateAdaptorsStat", names, " ")
            for (i = 1; i <= n; ++i)
                if (names[i] in cpu)
                    printf "  %-24s %10.0f ns cpu %10.0f ns real\n", names[i], cpu[names[i]], real[names[i]]
            if (!("BM_TickFloor" in cpu) || !("BM_ProgramTick/16" in cpu)) {
                print "  (no ratio: a benchmark did not run)"; exit 1
            }
            printf "  BM_ProgramTick/16 / BM_TickFloor = %.2f (cpu), %.2f (real)\n",
                cpu["BM_ProgramTick/16"] / cpu["BM_TickFloor"],
                real["BM_ProgramTick/16"] / real["BM_TickFloor"]
        }'
}

run | report "host"

source tests/lib/netns.sh
lw_require_root "run it in a network namespace"
for others in 0 1000; do
    lw_netns ns bench
    lw_netns peer bench-peer
    # The loopback without its address: sixteen addressed links are then sixteen windows.
    ip -n "$ns" addr flush dev lo
    {
        for i in $(seq 1 16); do
            echo "link add ba$i type veth peer name bp$i netns $peer"
            echo "addr add 203.0.113.$i/32 dev ba$i"
            echo "link set ba$i up"
        done
        # In one batch: an ip call for each would take longer than the benchmarks.
        for ((i = 1; i <= others / 2; ++i)); do
            echo "link add bu${i}x type veth peer name bu${i}y"
            echo "link set bu${i}x up"
            echo "link set bu${i}y up"
        done
    } | ip -n "$ns" -batch -
    run ip netns exec "$ns" | report "16 addressed links among $(ip -n "$ns" -o link | wc -l) links"
done
