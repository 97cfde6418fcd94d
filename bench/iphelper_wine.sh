#!/usr/bin/env bash
# The Windows backend's table reads for one tick under Wine (bench_iphelper_win32.exe), inside a
# network namespace with 16 addressed links among 0 and 1,000 links without an address: the whole
# interface table (GetIfTable2) against the rows of just the addressed interfaces (GetIfEntry2),
# and the backend's own choice between the two.
# Usage: bench/iphelper_wine.sh [WIN-BUILD-DIR] [TICKS]   (build-win32, 300)
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-win32}
ticks=${2:-300}
source tests/lib/netns.sh
lw_require_root "make the network namespaces"
lw_require_tools ip
[[ -f $build/CMakeCache.txt ]] || { echo "configure the cross build first: $build" >&2; exit 1; }
cmake -DLINEWARDEN_BUILD_BENCH=ON "$build" >/dev/null &&
    cmake --build "$build" --target bench_iphelper_win32 >/dev/null || exit 1
wine=$(sed -n 's/^CMAKE_CROSSCOMPILING_EMULATOR:[A-Z]*=//p' "$build/CMakeCache.txt")
wine=${wine:-/usr/lib/wine/wine64}
wineserver=$(dirname "$wine")/wineserver
lw_tempdir work
unset DISPLAY WAYLAND_DISPLAY

for others in 0 1000; do
    lw_netns ns wine-bench
    lw_netns peer wine-bench-peer
    ip -n "$ns" addr flush dev lo
    {
        for i in $(seq 1 16); do
            echo "link add wa$i type veth peer name wp$i netns $peer"
            echo "addr add 203.0.113.$i/32 dev wa$i"
            echo "link set wa$i up"
        done
        for ((i = 1; i <= others / 2; ++i)); do
            echo "link add wu${i}x type veth peer name wu${i}y"
            echo "link set wu${i}x up"
            echo "link set wu${i}y up"
        done
    } | ip -n "$ns" -batch -
    # A prefix whose server and services run inside the namespace, so that Wine reports its links.
    export WINEPREFIX=$work/prefix-$others WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    mkdir -p "$WINEPREFIX"
    lw_wineserver "$ns" "$wineserver"
    ip netns exec "$ns" "$wine" wineboot >/dev/null 2>&1 </dev/null
    echo "16 addressed links among $(ip -n "$ns" -o link | wc -l) links:"
    ip netns exec "$ns" "$wine" "$build/bench/bench_iphelper_win32.exe" "$ticks" | tr -d '\r' |
        sed 's/^/  /'
    "$wineserver" -k
    "$wineserver" -w
done
