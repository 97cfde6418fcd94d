#!/bin/sh
# Starts or stops the Wine prefix that the cross build's tests share.
# Usage: wine-prefix.sh start|stop WINE64 WINESERVER PREFIX
set -eu
action=$1 wine=$2 wineserver=$3
WINEPREFIX=$4
WINEDEBUG=-all
export WINEPREFIX WINEDEBUG
unset DISPLAY WAYLAND_DISPLAY

case $action in
start)
    mkdir -p "$WINEPREFIX"
    # A server left over from an interrupted run would hold the prefix in an unknown state.
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w 2>/dev/null || true
    # The server and the services wineboot starts outlive this script: none of them may hold
    # CTest's output pipe, or the test would not end until they do.
    "$wineserver" -p >/dev/null 2>&1 </dev/null
    # No Mono or Gecko: nothing here needs them, and their installers would ask.
    if ! WINEDLLOVERRIDES="mscoree,mshtml=" "$wine" wineboot >"$WINEPREFIX/wineboot.log" 2>&1 \
        </dev/null; then
        cat "$WINEPREFIX/wineboot.log" >&2
        exit 1
    fi
    ;;
stop)
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w 2>/dev/null || true
    ;;
*)
    echo "usage: $0 start|stop WINE64 WINESERVER PREFIX" >&2
    exit 2
    ;;
esac
