#!/usr/bin/env bash
# Runs bench_adapters on the host and inside a network namespace of its own with 200 veth links
# (100 pairs, both ends in the namespace, twelve of them with addresses), then prints, for each,
# how much one clsIPStatistics refresh costs over the bare netlink dumps (goal: at most 1.3).
# Medians of several repetitions of CPU time, which other work on the machine disturbs least.
# Usage: bench/bench_adapters.sh [BUILD_DIR] [REPETITIONS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
repetitions=${2:-10}
binary=$build/bench/bench_adapters
[[ -x $binary ]] || { echo "build first: $binary" >&2; exit 1; }

# run [COMMAND PREFIX...]: the three benchmarks' medians as "NAME CPU REAL" lines, in ns.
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
            split("BM_BareNetlinkDumps BM_NetlinkIpHelperRead BM_UpdateAdaptorsStat", names, " ")
            for (i = 1; i <= 3; ++i)
                if (names[i] in cpu)
                    printf "  %-24s %10.0f ns cpu %10.0f ns real\n", names[i], cpu[names[i]], real[names[i]]
            if (!("BM_BareNetlinkDumps" in cpu) || !("BM_UpdateAdaptorsStat" in cpu)) {
                print "  (no ratio: a benchmark did not run)"; exit 1
            }
            printf "  BM_UpdateAdaptorsStat / BM_BareNetlinkDumps = %.2f (cpu), %.2f (real)\n",
                cpu["BM_UpdateAdaptorsStat"] / cpu["BM_BareNetlinkDumps"],
                real["BM_UpdateAdaptorsStat"] / real["BM_BareNetlinkDumps"]
        }'
}

run | report "host"

source tests/lib/netns.sh
lw_require_root "run it in a network namespace"
lw_netns ns bench
# Two hundred links in one batch: an ip call for each would take longer than the benchmarks.
{
    for i in $(seq 0 99); do
        echo "link add bv${i}a type veth peer name bv${i}b"
        # Twelve addressed links (with the loopback, thirteen address rows), all of them up.
        if ((i % 9 == 0 && i / 9 < 12)); then
            echo "addr add 198.51.100.$((i / 9 * 4 + 1))/30 brd + dev bv${i}a"
            echo "link set bv${i}a up"
            echo "link set bv${i}b up"
        fi
    done
} | ip -n "$ns" -batch -
run ip netns exec "$ns" | report "namespace with $(ip -n "$ns" -o link | wc -l) links"
