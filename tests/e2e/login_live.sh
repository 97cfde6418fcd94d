#!/usr/bin/env bash
# The real program's place on the desktop, under Xvfb with openbox inside a network namespace of
# its own, driven through its menus and read as a screen reader reads them (AT-SPI):
#  1. the monitor windows' menu has the desktop items, and the windows start above others;
#  2. "Start at login" in the launcher's menu writes an autostart entry that desktop-file-validate
#     accepts and whose Exec runs this program; the same item in a window's menu removes it;
#  3. another program's window made full-screen and active: the monitor window leaves the top
#     within 2 s, and is back within 2 s after it ends, loses the focus or goes;
#  4. "Opacity" 50% sets the windows' opacity; "Stay on top" off: no window keeps the state.
# Usage: login_live.sh LINEWARDEN XWIN SITE-HOST READ-MENU (tests/e2e/read_menu.py)
set -uo pipefail
program=$1
xwin=$2
site=$3
reader=$4
source "$(dirname "$0")/../lib/netns.sh"

lw_require_root "create network namespaces"
lw_require_tools ip xvfb-run openbox xdotool xprop wmctrl xlogo dbus-run-session desktop-file-validate
python=/usr/bin/python3
"$python" -c 'import pyatspi' 2>/dev/null || {
    echo "SKIP: python3-pyatspi is missing"
    exit 77
}

fail() {
    echo "FAIL: $*"
    exit 1
}

lw_netns ns login && lw_netns peer login-peer || fail "cannot set up the namespaces"
lw_veth "$ns" lwl0 "$peer" 192.0.2.1/24 192.0.2.2/24 || fail "cannot make the links"

lw_tempdir work
cat >"$work/inner" <<'INNER'
#!/usr/bin/env bash
program=$1 xwin=$2 site=$3 reader=$4 work=$5
source "$LW_NETNS_LIB"
unset QT_QPA_PLATFORM
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 LINEWARDEN_TRACE=1
export XDG_RUNTIME_DIR=$work/xdg XDG_CONFIG_HOME=$work/config
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
entry=$XDG_CONFIG_HOME/autostart/linewarden.desktop
python=/usr/bin/python3
"$python" "$reader" 0.5 >/dev/null
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
lw_on_exit "kill $wm 2>/dev/null"
sleep 1

"$program" 2>>"$work/stderr" &
app=$!
lw_on_exit "kill $app 2>/dev/null"
windowOf() { xdotool search --sync --limit 1 --name "^$1" 2>/dev/null | head -1; }
monitor=$(timeout 10 bash -c "xdotool search --sync --limit 1 --name '^192.0.2.1 '")
launcher=$(timeout 10 bash -c "xdotool search --sync --limit 1 --name '^$site'")
[[ -n $monitor && -n $launcher ]] || { echo "windows missing"; exit 1; }
above() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
# Seconds (tenths) until the monitor window's state is as asked, at most 2 s.
waitAbove() {
    local want=$1 start=$EPOCHREALTIME
    for _ in $(seq 1 40); do
        if above "$monitor"; then [[ $want == yes ]] && break; else [[ $want == no ]] && break; fi
        sleep 0.05
    done
    local took
    took=$(awk "BEGIN { printf \"%.2f\", $EPOCHREALTIME - $start }")
    if above "$monitor"; then [[ $want == yes ]]; else [[ $want == no ]]; fi || return 1
    echo "$took"
}
menu() {
    local id=$1 count=$2
    shift 2
    "$python" "$reader" 8 >"$work/menu.txt" &
    local listener=$!
    sleep 2
    xdotool windowraise "$id"
    sleep 0.3
    xdotool mousemove --window "$id" 12 12 click 3
    sleep 0.5
    for ((k = 0; k < count; ++k)); do xdotool key Down; sleep 0.3; done
    xdotool key "$@"
    wait "$listener"
}
sleep 1

echo "1. the desktop items, and the windows above others"
above "$monitor" || { echo "the monitor window is not above"; xprop -id "$monitor" _NET_WM_STATE; exit 1; }
menu "$monitor" 8 Escape
sed 's/^/   read: /' "$work/menu.txt"
for item in "Stay on top" "Opacity" "Step aside for full-screen windows" "Start at login"; do
    grep -qxF "$item" "$work/menu.txt" || { echo "menu item not read: $item"; exit 1; }
done

echo "2. start at login"
menu "$launcher" 1 Return
grep -qxF "Start at login" "$work/menu.txt" || { echo "launcher item not read"; exit 1; }
sleep 0.5
[[ -f $entry ]] || { echo "no autostart entry"; exit 1; }
sed 's/^/   entry: /' "$entry"
desktop-file-validate "$entry" || { echo "the entry does not validate"; exit 1; }
exec=$(sed -n 's/^Exec=//p' "$entry")
[[ $exec == "$(readlink -f "$program")" ]] || { echo "Exec is '$exec'"; exit 1; }
[[ $("$exec" --version) == $("$program" --version) ]] || { echo "Exec does not run the program"; exit 1; }
menu "$monitor" 8 Return
sleep 0.5
[[ -f $entry ]] && { echo "the entry stayed after turning it off"; exit 1; }

echo "3. step aside for a full-screen window"
xlogo -geometry 200x200+10+10 &
other=$!
lw_on_exit "kill $other 2>/dev/null"
client=$(timeout 10 bash -c "xdotool search --sync --limit 1 --classname xlogo")
[[ -n $client ]] || { echo "no xlogo window"; exit 1; }
sleep 0.5
wmctrl -i -r "$client" -b add,fullscreen
xdotool windowactivate "$client" 2>/dev/null
took=$(waitAbove no) || { echo "still above beside a full-screen window"; exit 1; }
echo "   left the top after $took s"
wmctrl -i -r "$client" -b remove,fullscreen
took=$(waitAbove yes) || { echo "not back above after the full-screen window ended"; exit 1; }
echo "   back on top $took s after the full-screen state ended"
wmctrl -i -r "$client" -b add,fullscreen
xdotool windowactivate "$client" 2>/dev/null
waitAbove no >/dev/null || { echo "did not step aside a second time"; exit 1; }
xdotool windowactivate "$launcher" 2>/dev/null
took=$(waitAbove yes) || { echo "not back above after the full-screen window lost the focus"; exit 1; }
echo "   back on top $took s after the full-screen window lost the focus"
xdotool windowactivate "$client" 2>/dev/null
waitAbove no >/dev/null || { echo "did not step aside when it took the focus again"; exit 1; }
kill "$other"
took=$(waitAbove yes) || { echo "not back above after the full-screen window went"; exit 1; }
echo "   back on top $took s after the full-screen window went"

echo "4. opacity, and stay on top off"
menu "$monitor" 6 Right Down Down Down Return
sleep 0.5
opacity=$(xprop -id "$monitor" _NET_WM_WINDOW_OPACITY | grep -o '[0-9]*$')
echo "   _NET_WM_WINDOW_OPACITY $opacity"
[[ -n $opacity && $opacity -gt 2000000000 && $opacity -lt 2300000000 ]] || { echo "not at half"; exit 1; }
menu "$monitor" 5 Return
sleep 0.5
for id in $(xdotool search --pid "$app"); do
    above "$id" && { echo "window $id keeps _NET_WM_STATE_ABOVE"; exit 1; }
done
grep -q "stayOnTop=false" "$XDG_CONFIG_HOME/linewarden/linewarden.conf" || { echo "not kept"; exit 1; }
lw_close_and_wait "$xwin" "$site" "$app" >/dev/null 2>&1 || kill "$app"
echo "all steps passed"
INNER
chmod +x "$work/inner"

lw_xvfb -t 120 "$ns" dbus-run-session -- "$work/inner" "$program" "$xwin" "$site" "$reader" "$work" \
    2>&1 | sed "s/^/  /"
rc=${PIPESTATUS[0]}
((rc == 0)) || fail "live run failed (status $rc)"
echo "PASS"
