#!/usr/bin/env bash
# The Windows installer as a user runs it, under Wine in a fresh prefix and X server of its own:
# a silent install puts the program, its license and the uninstaller into Program Files\lineWarden,
# a Start-menu shortcut and an entry in Apps and features with the version; the installed program
# starts and shows its launcher, and closes with status 0; a silent uninstall removes all of it.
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
folder="$drive/Program Files/lineWarden"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\lineWarden'

"$wine" "Z:${installer//\//\\}" /S ||
    fail "the installer failed (status $?)"
for f in linewarden.exe LICENSE.txt Uninstall.exe; do
    [[ -f "$folder/$f" ]] || fail "Program Files\\lineWarden\\$f is not installed"
done
shortcut=$(find "$drive/users" "$drive/ProgramData" -path '*Start Menu/Programs/lineWarden/lineWarden.lnk' \
    2>/dev/null | head -1)
[[ -n $shortcut ]] || fail "no Start-menu shortcut lineWarden\\lineWarden.lnk"
echo "shortcut: ${shortcut#"$drive/"}"
entry=$("$wine" reg query "$key" 2>/dev/null | tr -d '\r')
echo "uninstall entry:"
sed -n 's/^ \+/  /p' <<<"$entry"
grep -Eq 'DisplayVersion +REG_SZ +2\.02\.0009$' <<<"$entry" || fail "no DisplayVersion 2.02.0009"
grep -Eq 'DisplayName +REG_SZ +lineWarden' <<<"$entry" || fail "no DisplayName"
grep -Eq 'UninstallString +REG_SZ +.*Uninstall\.exe' <<<"$entry" || fail "no UninstallString"

# The installed program, started from its folder as the shortcut does.
"$wine" "C:\\Program Files\\lineWarden\\linewarden.exe" &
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
run='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
"$wine" reg add "$run" /v lineWarden /d '"C:\Program Files\lineWarden\linewarden.exe"' /f >/dev/null ||
    fail "cannot write the Run value"
"$wine" reg add 'HKCU\Software\lineWarden\windows' /v opacity /d 75 /f >/dev/null ||
    fail "cannot write a setting"

"$wine" "C:\\Program Files\\lineWarden\\Uninstall.exe" /S || fail "the uninstaller failed"
# The uninstaller copies itself away and returns at once; the copy removes the files. (The server
# stays up, so "wineserver -w" would wait for ever: wait for the folder to go instead.)
for _ in $(seq 1 100); do
    [[ -e $folder ]] || break
    sleep 0.2
done
[[ ! -e $folder ]] || fail "Program Files\\lineWarden is left after the uninstall: $(ls "$folder")"
[[ ! -e $shortcut ]] || fail "the Start-menu shortcut is left after the uninstall"
! "$wine" reg query "$key" >/dev/null 2>&1 || fail "the uninstall entry is left after the uninstall"
! "$wine" reg query "$run" /v lineWarden >/dev/null 2>&1 || fail "the Run value is left after the uninstall"
# A silent uninstall answers "keep" to the question about the settings.
"$wine" reg query 'HKCU\Software\lineWarden\windows' /v opacity >/dev/null 2>&1 ||
    fail "a silent uninstall removed the settings"
echo "PASS"
