#!/bin/sh
# Runs a test program that shows windows under Wine, in the shared prefix at a density, on the X
# server that wine-prefix.sh started for the prefix. The density goes back to 96 afterwards.
# Usage: wine-window-test.sh WINE64 PREFIX DPI PROGRAM [ARGS...]
set -u
wine=$1 WINEPREFIX=$2 dpi=$3
shift 3
export WINEPREFIX
DISPLAY=$(cat "$WINEPREFIX/xvfb.display") || exit 1
export DISPLAY

setDpi() {
    "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
        >/dev/null 2>&1
}

setDpi "$dpi" || exit 1
"$wine" "$@"
status=$?
setDpi 96
exit $status
