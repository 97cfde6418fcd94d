#!/usr/bin/env bash
# The Windows installer as a user runs it, under Wine in a fresh prefix and X server of its own:
# a silent install puts the program, its license and the uninstaller into the user's
# AppData\Local\Programs\lineWarden (no administrator rights, nothing under HKLM), a Start-menu
# shortcut and an entry in Apps and features with the version; the installed program starts and
# shows its launcher, and closes with status 0; a silent uninstall removes all of it and the Run
# value, and keeps the settings. Then /ALLUSERS /STARTATSIGNIN: Program Files, HKLM, the Run value.
# Usage: installer_test.sh WINE64 WINESERVER INSTALLER XWIN LAUNCHER-TITLE WORK-DIR
set -uo pipefail
wine=$1 wineserver=$2 installer=$3 xwin=$4 title=$5 work=$6
source "$(dirname "$0")/../../tests/lib/netns.sh"

fail() {
    echo "FAIL: $*"
    exit 1
}

if [[ -z ${LW_INSIDE_X:-} ]]; then
    lw_require_tools xvfb-run
    [[ -f $installer ]] || fail "no installer at $installer"
    mkdir -p "$work"
    LW_INSIDE_X=1 timeout "${LW_TIMEOUT:-150}" xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
    exit
fi

"$xwin" wait >/dev/null || fail "no X server"
lw_wine_prefix "$wine" "$wineserver" "$(mktemp -d "$work/installer.XXXXXX")" ||
    fail "cannot make a Wine prefix"
drive=$WINEPREFIX/drive_c
uninstallKey='Software\Microsoft\Windows\CurrentVersion\Uninstall\lineWarden'
run='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'

# The Windows path of a file on the prefix's drive C.
winPath() {
    local path=${1#"$drive/"}
    echo "C:\\${path//\//\\}"
}

# Installs silently with OPTIONS, checks the files, the shortcut and the uninstall entry under
# ROOT (HKCU or HKLM); FOLDER (set here) is where it went.
install() {
    local root=$1
    shift
    "$wine" "Z:${installer//\//\\}" /S "$@" || fail "the installer failed (status $?)"
    for f in linewarden.exe LICENSE.txt Uninstall.exe; do
        [[ -f "$folder/$f" ]] || fail "${folder#"$drive/"}/$f is not installed"
    done
    shortcut=$(find "$drive/users" "$drive/ProgramData" -path '*Start Menu/Programs/lineWarden/lineWarden.lnk' \
        2>/dev/null | head -1)
    [[ -n $shortcut ]] || fail "no Start-menu shortcut lineWarden\\lineWarden.lnk"
    echo "installed into ${folder#"$drive/"}, shortcut ${shortcut#"$drive/"}"
    entry=$("$wine" reg query "$root\\$uninstallKey" 2>/dev/null | tr -d '\r')
    echo "uninstall entry under $root:"
    sed -n 's/^ \+/  /p' <<<"$entry"
    grep -Eq 'DisplayVersion +REG_SZ +2\.02\.0009$' <<<"$entry" || fail "no DisplayVersion 2.02.0009"
    grep -Eq 'DisplayName +REG_SZ +lineWarden' <<<"$entry" || fail "no DisplayName"
    grep -Eq 'UninstallString +REG_SZ +.*Uninstall\.exe' <<<"$entry" || fail "no UninstallString"
}
uninstall() {
    "$wine" "$(winPath "$folder/Uninstall.exe")" /S || fail "the uninstaller failed"
    # The uninstaller copies itself away and returns at once; the copy removes the files. (The
    # server stays up, so "wineserver -w" would wait for ever: wait for the folder to go instead.)
    for _ in $(seq 1 100); do
        [[ -e $folder ]] || break
        sleep 0.2
    done
    [[ ! -e $folder ]] || fail "${folder#"$drive/"} is left after the uninstall: $(ls "$folder")"
    [[ ! -e $shortcut ]] || fail "the Start-menu shortcut is left after the uninstall"
    ! "$wine" reg query "HKCU\\$uninstallKey" >/dev/null 2>&1 &&
        ! "$wine" reg query "HKLM\\$uninstallKey" >/dev/null 2>&1 ||
        fail "the uninstall entry is left after the uninstall"
    ! "$wine" reg query "$run" /v lineWarden >/dev/null 2>&1 || fail "the Run value is left after the uninstall"
}

echo "1. per user, silently: no administrator rights needed, nothing under HKLM"
folder="$drive/users/$(ls "$drive/users" | grep -vx Public | head -1)/AppData/Local/Programs/lineWarden"
install HKCU
"$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\lineWarden' >/dev/null 2>&1 &&
    fail "a per-user install wrote its uninstall entry under HKLM"
"$wine" reg query 'HKLM\Software\the lineWarden developers' >/dev/null 2>&1 &&
    fail "a per-user install wrote under HKLM"
"$wine" reg query "$run" /v lineWarden >/dev/null 2>&1 && fail "start at sign-in is on without being asked for"

# The installed program, started from its folder as the shortcut does.
"$wine" "$(winPath "$folder/linewarden.exe")" &
app=$!
windows=$("$xwin" wait "$title" 2>&1) || {
    echo "$windows"
    kill "$app"
    fail "the installed program shows no launcher titled $title"
}
sed 's/^/  /' <<<"$windows"
# Without a window manager Wine waits 2 s per window it takes down for a state change that only a
# window manager makes, so the program ends some seconds after its launcher closed.
lw_close_and_wait -t 30 "$xwin" "$title" "$app" || fail "the installed program did not end with status 0"

# What the program's menu writes: start at sign-in, and a setting.
"$wine" reg add "$run" /v lineWarden /d "\"$(winPath "$folder/linewarden.exe")\"" /f >/dev/null ||
    fail "cannot write the Run value"
"$wine" reg add 'HKCU\Software\lineWarden\windows' /v opacity /d 75 /f >/dev/null ||
    fail "cannot write a setting"
uninstall
# A silent uninstall answers "keep" to the question about the settings.
"$wine" reg query 'HKCU\Software\lineWarden\windows' /v opacity >/dev/null 2>&1 ||
    fail "a silent uninstall removed the settings"

echo "2. for everyone, silently, starting at sign-in"
folder="$drive/Program Files/lineWarden"
install HKLM /ALLUSERS /STARTATSIGNIN
value=$("$wine" reg query "$run" /v lineWarden 2>/dev/null | tr -d '\r')
sed -n 's/^ \+/  Run: /p' <<<"$value"
grep -Eq 'lineWarden +REG_SZ +"C:\\Program Files\\lineWarden\\linewarden\.exe"$' <<<"$value" ||
    fail "no Run value with the installed exe"
uninstall
echo "PASS"
