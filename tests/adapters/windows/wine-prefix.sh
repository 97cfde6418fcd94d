#!/usr/bin/env bash
# Starts or stops the Wine prefix that the cross build's tests share, with an X server of its own
# for the tests that show windows. Unlike the prefixes of tests/lib/netns.sh, this one outlives
# the script: CTest starts it before the Wine tests and stops it after them.
# Usage: wine-prefix.sh start|stop WINE64 WINESERVER PREFIX
set -eu
source "$(dirname "$0")/../../lib/netns.sh"
action=$1 wine=$2 wineserver=$3
WINEPREFIX=$4
WINEDEBUG=-all
# No Mono or Gecko, whose installers would ask, and no menu entries outside the prefix.
WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
unset DISPLAY WAYLAND_DISPLAY

# Ends the X server this script started for the prefix, by its process id.
stop_xvfb() {
    if [ -f "$WINEPREFIX/xvfb.pid" ]; then
        kill "$(cat "$WINEPREFIX/xvfb.pid")" 2>/dev/null || true
        rm -f "$WINEPREFIX/xvfb.pid" "$WINEPREFIX/xvfb.display"
    fi
}

case $action in
start)
    mkdir -p "$WINEPREFIX"
    # A server left over from an interrupted run would hold the prefix in an unknown state.
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w 2>/dev/null || true
    stop_xvfb
    # The window tests' X server: the prefix's desktop starts on it, so it comes first. Any
    # free display number; no TCP, no resets between clients.
    display=99
    while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
        display=$((display + 1))
    done
    Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 </dev/null &
    echo $! >"$WINEPREFIX/xvfb.pid"
    tries=0
    until [ -e "/tmp/.X11-unix/X$display" ]; do
        tries=$((tries + 1))
        if [ $tries -gt 100 ] || ! kill -0 "$(cat "$WINEPREFIX/xvfb.pid")" 2>/dev/null; then
            echo "wine-prefix: the X server for the window tests did not start" >&2
            exit 1
        fi
        sleep 0.1
    done
    echo ":$display" >"$WINEPREFIX/xvfb.display"
    DISPLAY=":$display"
    export DISPLAY
    # The server and the services wineboot starts outlive this script: none of them may hold
    # CTest's output pipe, or the test would not end until they do.
    "$wineserver" -p >/dev/null 2>&1 </dev/null
    lw_wine_boot "$wine"
    ;;
stop)
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w 2>/dev/null || true
    stop_xvfb
    ;;
*)
    echo "usage: $0 start|stop WINE64 WINESERVER PREFIX" >&2
    exit 2
    ;;
esac
