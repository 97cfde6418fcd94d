#!/usr/bin/env bash
# Footprint of lineWarden next to a minimal Qt Widgets program that shows as many windows with as
# many labels, updated each second. Each runs for SECONDS (30) under Xvfb inside a network namespace
# with four addressed veth links; prints peak RSS, private (anonymous) RSS and CPU seconds.
# Usage: bench/footprint.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-30}
program=$build/src/linewarden
minimal=$build/bench/minimal_qt
[[ -x $program && -x $minimal ]] || { echo "build first: $program and $minimal" >&2; exit 1; }
source tests/lib/netns.sh
lw_require_root "make the network namespace"
lw_require_tools ip xvfb-run

lw_tempdir work
lw_netns ns footprint
for i in 0 1 2 3; do
    lw_veth "$ns" fp$i "$ns" 203.0.113.$((i * 4 + 1))/30
done

measure() { # NAME COMMAND...: run it for $seconds and print its figures
    local name=$1
    shift
    lw_xvfb "$ns" bash -c '
        secs=$1; shift
        "$@" & pid=$!
        sleep "$secs"
        hwm=$(awk "/^VmHWM/ {print \$2}" /proc/$pid/status)
        anon=$(awk "/^RssAnon/ {print \$2}" /proc/$pid/status)
        read -r -a stat </proc/$pid/stat
        ticks=$(getconf CLK_TCK)
        cpu=$(awk -v u="${stat[13]}" -v s="${stat[14]}" -v t="$ticks" "BEGIN {printf \"%.2f\", (u + s) / t}")
        kill $pid; wait $pid 2>/dev/null
        echo "$hwm $anon $cpu"
    ' _ "$seconds" "$@" | tail -1 | {
        read -r hwm anon cpu
        awk -v n="$name" -v h="$hwm" -v a="$anon" -v c="$cpu" \
            'BEGIN { printf "%-12s peak RSS %7.1f MB   private RSS %6.1f MB   CPU %6.2f s\n", n, h / 1024, a / 1024, c }'
        echo "$hwm $anon $cpu" >"$work/$name"
    }
}

measure lineWarden "$PWD/$program"
measure minimal "$PWD/$minimal" 4
read -r h1 a1 c1 <"$work/lineWarden"
read -r h2 a2 c2 <"$work/minimal"
rm -f "$work/lineWarden" "$work/minimal"
awk -v h1="$h1" -v h2="$h2" -v c1="$c1" -v c2="$c2" -v a1="$a1" 'BEGIN {
    printf "ratios: RSS %.2fx (goal <= 1.10x)   CPU %.2fx (goal <= 1.20x)   private RSS %.1f MB (goal <= 5 MB)\n",
        h1 / h2, (c2 > 0 ? c1 / c2 : 0), a1 / 1024 }'
