#!/usr/bin/env bash
# The program started without a usable display: exactly one line on the error output and status 1,
# never Qt's abort. --version and --help need no display and succeed; a wrong option is refused
# before the display is even looked for.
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
option() { # ARG STATUS STDOUT-FIRST-LINE STDERR-FIRST-LINE
    local out err rc
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 "$program" "$1" 2>"$errfile")
    rc=$?
    err=$(cat "$errfile")
    if [[ $rc -ne $2 || "${out%%$'\n'*}" != "$3" || "${err%%$'\n'*}" != "$4" ]]; then
        echo "FAIL option $1: status $rc, output:"
        printf '%s\n' "$out" "$err" | sed 's/^/  /'
        status=1
    else
        echo "ok   option $1"
    fi
}
errfile=$(mktemp)
trap 'rm -f "$errfile"' EXIT
option --version 0 "lineWarden 2.02.0009" ""
option --help 0 "Usage: linewarden [--help | --version]" ""
option --frobnicate 2 "" "linewarden: unknown option '--frobnicate'"
exit $status
