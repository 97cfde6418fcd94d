#!/usr/bin/env bash
# Footprint of the Windows lineWarden next to a plain Win32 program that shows the same windows
# (bench/minimal_win32.cpp: a launcher-sized window and four small topmost windows with labels and
# two lists, updated each second). Both run at once for SECONDS (30) under Wine, in one prefix and
# one X server inside a network namespace with four addressed veth links, so lineWarden shows four
# monitor windows. A probe inside Wine then reads each one's private commit (PagefileUsage: Wine
# leaves PrivateUsage at 0) and working set through GetProcessMemoryInfo.
# Both run stripped, as the installer and the zip ship lineWarden: Wine cannot map an executable
# whose sections are not page-aligned in the file (mingw's are not) and reads it into private
# memory instead, debug sections and all, which would count a build's debug information as the
# program's footprint.
# Goal: lineWarden's private bytes at most 1.2x the plain program's.
# Usage: bench/footprint_windows.sh [WIN-BUILD-DIR] [SECONDS] [LINUX-BUILD-DIR]
#   With LW_FOOTPRINT_MODULES=1 each program's loaded modules are listed after the figures.
#   WIN-BUILD-DIR (build-win32) is a configured cross build: the script turns its benchmark option on
#   and builds the three executables. With a built LINUX-BUILD-DIR, bench/footprint.sh runs after,
#   for the Linux figures next to these.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-win32}
seconds=${2:-30}
linux=${3:-}
source tests/lib/netns.sh

if [[ -z ${LW_FOOTPRINT_INSIDE:-} ]]; then
    lw_require_root "make the network namespace"
    lw_require_tools ip xvfb-run
    [[ -f $build/CMakeCache.txt ]] || {
        echo "configure the cross build first: $build" >&2
        exit 1
    }
    cmake -DLINEWARDEN_BUILD_BENCH=ON "$build" >/dev/null &&
        cmake --build "$build" --target linewarden minimal_win32 memprobe_win32 host_xwin >/dev/null ||
        exit 1
    wine=$(sed -n 's/^CMAKE_CROSSCOMPILING_EMULATOR:[A-Z]*=//p' "$build/CMakeCache.txt")
    wine=${wine:-/usr/lib/wine/wine64}
    site=$(sed -n 's/^LINEWARDEN_SITE_HOST:[A-Z]*=//p' "$build/CMakeCache.txt")
    strip=$(sed -n 's/^CMAKE_STRIP:[A-Z]*=//p' "$build/CMakeCache.txt")
    lw_tempdir work
    for exe in src/linewarden.exe bench/minimal_win32.exe bench/memprobe_win32.exe; do
        "${strip:-x86_64-w64-mingw32-strip}" -o "$work/$(basename "$exe")" "$build/$exe" || exit 1
    done
    lw_netns ns footprint-win
    for i in 0 1 2 3; do
        lw_veth "$ns" fp$i "$ns" 203.0.113.$((i * 4 + 1))/30
    done
    LW_FOOTPRINT_INSIDE=1 LW_FOOTPRINT_MODULES=${LW_FOOTPRINT_MODULES:-} lw_xvfb -t $((seconds + 120)) "$ns" "$0" "$(cd "$build" && pwd)" \
        "$seconds" "$wine" "$site" "$work" || exit 1
    if [[ -n $linux ]]; then
        echo "Linux build ($linux), bench/footprint.sh:"
        bench/footprint.sh "$linux" "$seconds"
    fi
    exit 0
fi

# Inside the namespace and the X server.
build=$1 seconds=$2 wine=$3 site=$4 work=$5
xwin=$build/tests/windows/xwin
"$xwin" wait >/dev/null || exit 1
lw_wine_prefix "$wine" "$(dirname "$wine")/wineserver" "$work/prefix" || exit 1

"$wine" "$work/linewarden.exe" &
lw_on_exit "kill $!"
"$wine" "$work/minimal_win32.exe" 4 &
lw_on_exit "kill $!"
"$xwin" wait "$site" 203.0.113.1 203.0.113.5 203.0.113.9 203.0.113.13 >/dev/null || {
    echo "lineWarden did not show its launcher and four monitor windows" >&2
    "$xwin" list >&2
    exit 1
}
sleep "$seconds"
"$wine" "$work/memprobe_win32.exe" linewarden.exe minimal_win32.exe | tr -d '\r' |
    awk '
    { name[$1] = $1; commit[$1] = $3; ws[$1] = $4; peak[$1] = $5 }
    END {
        for (n in name) {
            printf "%-18s private %6.1f MB   working set %6.1f MB   peak working set %6.1f MB\n",
                n, commit[n] / 1024, ws[n] / 1024, peak[n] / 1024
        }
        if (commit["minimal_win32.exe"] > 0) {
            printf "ratio: private %.2fx (goal <= 1.20x)   working set %.2fx\n",
                commit["linewarden.exe"] / commit["minimal_win32.exe"],
                ws["linewarden.exe"] / ws["minimal_win32.exe"]
        }
    }'
if [[ -n ${LW_FOOTPRINT_MODULES:-} ]]; then
    "$wine" "$work/memprobe_win32.exe" -m linewarden.exe minimal_win32.exe | tr -d '\r'
fi
