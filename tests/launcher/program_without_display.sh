#!/usr/bin/env bash
# The program started without a usable display: exactly one line on the error output and status 1,
# never Qt's abort.
# Usage: program_without_display.sh LINEWARDEN
set -u
program=$1
expected="lineWarden needs a graphical desktop: no display was found"
status=0

# A display number with no X server behind it.
unused=90
while [[ -e /tmp/.X11-unix/X$unused ]]; do unused=$((unused + 1)); done

check() { # NAME VAR=VALUE...: run the program with only these display settings
    local name=$1
    shift
    local err rc
    err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE "$@" \
        timeout 30 "$program" 2>&1 >/dev/null)
    rc=$?
    if [[ $rc -ne 1 || "$err" != "$expected" ]]; then
        echo "FAIL $name: status $rc, error output:"
        printf '%s\n' "$err" | sed 's/^/  /'
        status=1
    else
        echo "ok   $name"
    fi
}

check "no display at all"
check "X display without a server" DISPLAY=:$unused
check "Wayland asked for, no compositor named" QT_QPA_PLATFORM=wayland DISPLAY=:$unused
check "Wayland session without a compositor" XDG_SESSION_TYPE=wayland
exit $status
