#!/bin/sh
# Starts or stops the Wine prefix that the cross build's tests share, with an X server of its own
# for the tests that show windows.
# Usage: wine-prefix.sh start|stop WINE64 WINESERVER PREFIX
set -eu
action=$1 wine=$2 wineserver=$3
WINEPREFIX=$4
WINEDEBUG=-all
export WINEPREFIX WINEDEBUG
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
    # No Mono or Gecko: nothing here needs them, and their installers would ask.
    if ! WINEDLLOVERRIDES="mscoree,mshtml=" "$wine" wineboot >"$WINEPREFIX/wineboot.log" 2>&1 \
        </dev/null; then
        cat "$WINEPREFIX/wineboot.log" >&2
        exit 1
    fi
    # Debian's Wine leaves the prefix without fonts: captions would fall back to whatever
    # the system has, and the caption bar's symbols would show as letters.
    cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
    # No window manager runs on the tests' X server: Wine is not to wait for one (up to two
    # seconds each time a window hides) but to manage the windows itself.
    "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
        >/dev/null 2>&1 </dev/null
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
