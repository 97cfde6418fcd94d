#!/usr/bin/env bash
# CPU that the real program takes at rest, per second, as the host's links grow and as its windows
# grow. Each program runs under Xvfb inside a network namespace whose loopback has no address, with
# N addressed veth links (their peers elsewhere, no traffic) and K links without an address (veth
# pairs, up, as a container host keeps them); after a warm-up its user and system time
# (/proc/PID/stat) are read over a fixed window. Several programs (a build before a change and
# after it, say) run one after another in each set-up, so that their figures come from one run.
# Goals: with 16 addressed links, 1000 other links cost at most 1.5x what none cost; 16 windows
# cost at most 2x one window.
# Usage: bench/tick_cpu.sh [-w WARM-UP] [-s SECONDS] LABEL=PROGRAM...   (defaults 5 and 20 s)
set -euo pipefail
cd "$(dirname "$0")/.."
warm=5
seconds=20
while getopts w:s: opt; do
    case $opt in
    w) warm=$OPTARG ;;
    s) seconds=$OPTARG ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
(($# > 0)) || { echo "usage: $0 [-w WARM-UP] [-s SECONDS] LABEL=PROGRAM..." >&2; exit 2; }
source tests/lib/netns.sh
lw_require_root "make the network namespaces"
lw_require_tools ip xvfb-run

labels=()
programs=()
for arg in "$@"; do
    labels+=("${arg%%=*}")
    programs+=("$(realpath "${arg#*=}")")
done

# cpu NS PROGRAM: milliseconds of CPU per second over the window, after the warm-up, as
# "STAT/SCHED": user and system time from /proc/PID/stat (counted in 10 ms ticks), and the
# scheduler's own account of every thread's time on a CPU (/proc/PID/task/*/schedstat, in ns),
# which tells apart figures below one tick a second.
cpu() {
    lw_xvfb "$1" bash -c '
        warm=$1 secs=$2; shift 2
        "$@" >/dev/null 2>&1 & pid=$!
        sleep "$warm"
        onCpu() { cat /proc/$pid/task/*/schedstat | awk "{ ns += \$1 } END { printf \"%.0f\\n\", ns }"; }
        read -r -a a </proc/$pid/stat
        sa=$(onCpu)
        sleep "$secs"
        read -r -a b </proc/$pid/stat
        sb=$(onCpu)
        kill $pid; wait $pid 2>/dev/null
        awk -v t="$(getconf CLK_TCK)" -v d=$(( b[13] + b[14] - a[13] - a[14] )) -v s="$secs" \
            -v n=$(( sb - sa )) "BEGIN { printf \"%.1f/%.2f\n\", d * 1000 / t / s, n / 1e6 / s }"
    ' _ "$warm" "$seconds" "$2" | tail -1
}

# setUp ADDRESSED OTHERS: a fresh namespace with those links; its name in $ns.
setUp() {
    lw_netns ns tick
    lw_netns peer tick-peer
    ip -n "$ns" addr flush dev lo
    {
        for ((i = 1; i <= $1; ++i)); do
            echo "link add a$i type veth peer name p$i netns $peer"
            echo "addr add 203.0.113.$i/32 dev a$i"
            echo "link set a$i up"
        done
        for ((i = 1; i <= $2 / 2; ++i)); do
            echo "link add u${i}x type veth peer name u${i}y"
            echo "link set u${i}x up"
            echo "link set u${i}y up"
        done
    } | ip -n "$ns" -batch -
    ip -n "$peer" -batch - < <(for ((i = 1; i <= $1; ++i)); do echo "link set p$i up"; done)
}

printf '%-34s' "CPU ms/s (stat/schedstat)"
printf '%14s' "${labels[@]}"
echo
row() { # TITLE ADDRESSED OTHERS
    setUp "$2" "$3"
    printf '%-34s' "$1"
    for program in "${programs[@]}"; do
        printf '%14s' "$(cpu "$ns" "$program")"
    done
    echo
}
for others in 0 100 500 1000; do
    row "16 addressed, $others others" 16 "$others"
done
for windows in 1 4 16; do
    row "$windows windows, no others" "$windows" 0
done
