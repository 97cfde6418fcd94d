#!/usr/bin/env bash
# The real program keeping what the user set, under Xvfb with openbox inside a network namespace
# of its own, with three addressed links:
#  1. "Hide this adapter" through a window's menu (right button, then the keyboard) takes that
#     window away; after a restart that adapter still has none and the others do;
#  2. "Show hidden adapters" in the launcher's menu brings it back;
#  3. a window moved with the window manager comes back at its place after a restart;
#  4. "Line up windows" leaves no two windows overlapping;
#  5. a corrupt store, and one that cannot be written (also a read-only one, the program run as
#     an unprivileged user): the windows as usual, and one message;
#  6. traffic on one link, then another link gets an address: the first window's running total
#     is not smaller after the rebuild.
# The menus are read as a screen reader reads them: each item as it takes the focus (AT-SPI).
# Usage: keep_live.sh LINEWARDEN XWIN SITE-HOST READ-MENU (tests/e2e/read_menu.py)
set -uo pipefail
program=$1
xwin=$2
site=$3
reader=$4
source "$(dirname "$0")/../lib/netns.sh"

lw_require_root "create network namespaces"
lw_require_tools ip xvfb-run openbox xdotool dbus-run-session setpriv xhost
python=/usr/bin/python3
"$python" -c 'import pyatspi' 2>/dev/null || {
    echo "SKIP: python3-pyatspi is missing"
    exit 77
}

fail() {
    echo "FAIL: $*"
    exit 1
}

lw_netns ns keep && lw_netns peer keep-peer || fail "cannot set up the namespaces"
lw_veth "$ns" lwk0 "$peer" 192.0.2.1/24 192.0.2.2/24 &&
    lw_veth "$ns" lwk3 "$peer" "" 203.0.113.130/25 &&
    lw_veth "$ns" lwk1 "$peer" 198.51.100.1/24 198.51.100.2/24 &&
    lw_veth "$ns" lwk2 "$peer" 203.0.113.1/24 203.0.113.2/24 || fail "cannot make the links"

lw_tempdir work
cat >"$work/inner" <<'INNER'
#!/usr/bin/env bash
program=$1 xwin=$2 site=$3 reader=$4 work=$5 peer=$6
source "$LW_NETNS_LIB"
unset QT_QPA_PLATFORM
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 LINEWARDEN_TRACE=1
export XDG_RUNTIME_DIR=$work/xdg XDG_CONFIG_HOME=$work/config
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
conf=$XDG_CONFIG_HOME/linewarden/linewarden.conf
python=/usr/bin/python3
"$xwin" wait >/dev/null
# The accessibility bus up before the program starts, as on a desktop with a screen reader.
"$python" "$reader" 0.5 >/dev/null
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
lw_on_exit "kill $wm 2>/dev/null"
sleep 1

app=
start() {
    "$program" 2>>"$work/stderr" &
    app=$!
    "$xwin" wait "$site" "$@" >/dev/null || { echo "windows missing:"; "$xwin" list; kill "$app"; exit 1; }
}
stop() {
    lw_close_and_wait "$xwin" "$site" "$app" >/dev/null || { echo "program did not end"; exit 1; }
}
idOf() { "$xwin" list | awk -v t="$1" 'index(substr($0, index($0,$6)), t) == 1 { print $1; exit }'; }
geometryOf() { "$xwin" list | awk -v t="$1" 'index(substr($0, index($0,$6)), t) == 1 { print $2, $3, $4, $5; exit }'; }
has() { "$xwin" list | cut -d' ' -f6- | grep -qF -- "$1"; }
# Opens a window's menu with the right button, reads the items as they take the focus while
# the arrow keys go down COUNT times, then presses KEYS.
menu() {
    local title=$1 count=$2
    shift 2
    local id
    id=$(idOf "$title") && [[ -n $id ]] || { echo "no window $title"; exit 1; }
    "$python" "$reader" 5 >"$work/menu.txt" &
    local listener=$!
    sleep 2
    # Cascaded windows lie 7 pixels apart: raise the one meant first.
    xdotool windowraise "$id"
    sleep 0.3
    xdotool mousemove --window "$id" 12 12 click 3
    sleep 0.5
    for ((k = 0; k < count; ++k)); do xdotool key Down; sleep 0.3; done
    xdotool key "$@"
    wait "$listener"
}
waitGone() { for _ in $(seq 1 50); do has "$1" || return 0; sleep 0.1; done; return 1; }
waitShown() { for _ in $(seq 1 50); do has "$1" && return 0; sleep 0.1; done; return 1; }

echo "1. hide an adapter through its window's menu, then restart"
start "192.0.2.1 " "198.51.100.1 " "203.0.113.1 "
# "Show hidden adapters" is greyed with nothing hidden: the arrow keys pass over it.
menu "198.51.100.1 " 4 Up Up Up Return
sed 's/^/   read: /' "$work/menu.txt"
for item in "Hide this adapter" "Compact" "Clear" "Line up windows"; do
    grep -qxF "$item" "$work/menu.txt" || { echo "menu item not read: $item"; exit 1; }
done
waitGone "198.51.100.1 " || { echo "the hidden adapter's window stayed"; tail -5 "$work/stderr"; cat "$conf"; "$xwin" list; exit 1; }
stop
grep -q 'name-lwk1\\hidden=true' "$conf" || { echo "not in the store:"; cat "$conf"; exit 1; }
start "192.0.2.1 " "203.0.113.1 "
sleep 2
has "198.51.100.1 " && { echo "the hidden adapter came back after a restart"; exit 1; }

echo "2. show it again from the launcher's menu"
menu "$site" 1 Right Return
waitShown "198.51.100.1 " || { echo "the hidden adapter did not come back"; exit 1; }
sed 's/^/   read: /' "$work/menu.txt"
grep -qx "Show hidden adapters" "$work/menu.txt" && grep -qx "lwk1 198.51.100.1" "$work/menu.txt" ||
    { echo "submenu not read"; exit 1; }

echo "3. a moved window comes back at its place"
xdotool windowmove "$(idOf "203.0.113.1 ")" 40 600
sleep 1
moved=$(geometryOf "203.0.113.1 ")
stop
start "192.0.2.1 " "198.51.100.1 " "203.0.113.1 "
sleep 1
[[ $(geometryOf "203.0.113.1 ") == "$moved" ]] || {
    echo "moved to $moved, back at $(geometryOf "203.0.113.1 ")"; exit 1; }

echo "4. line up windows"
menu "192.0.2.1 " 4 Return
sleep 1
"$xwin" list | grep -E ' (192.0.2.1|198.51.100.1|203.0.113.1) ' >"$work/placed"
python3 - "$work/placed" <<'PY' || exit 1
import sys
rects = [tuple(map(int, line.split()[1:5])) for line in open(sys.argv[1])]
assert len(rects) == 3, rects
for i, a in enumerate(rects):
    for b in rects[i + 1:]:
        if a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]:
            sys.exit(f"windows overlap: {a} {b}")
PY
stop

echo "5. a corrupt store, and one that cannot be written"
: >"$work/stderr"
printf '[adapters\n\001garbage\n' >"$conf"
start "192.0.2.1 " "198.51.100.1 " "203.0.113.1 "
stop
[[ $(grep -c "linewarden.conf" "$work/stderr") == 1 ]] || { cat "$work/stderr"; exit 1; }
[[ -f $conf.bad ]] || { echo "the bad store was not kept"; exit 1; }
: >"$work/stderr"
rm -rf "$XDG_CONFIG_HOME/linewarden"
: >"$XDG_CONFIG_HOME/linewarden" # a file where the folder goes: no one can write the store
start "192.0.2.1 " "198.51.100.1 " "203.0.113.1 "
menu "203.0.113.1 " 4 Up Up Up Return
waitGone "203.0.113.1 " || { echo "hiding failed without a store"; exit 1; }
menu "192.0.2.1 " 2 Return
stop
[[ $(grep -c "will not be kept" "$work/stderr") == 1 ]] || { cat "$work/stderr"; exit 1; }
# As a user whose store is read-only: a valid store the program may read but not write, the
# program run as an unprivileged user. A window moved is the first thing it would write.
: >"$work/stderr"
ro=$work/readonly
mkdir -p "$ro/linewarden"
printf '[adapters]\nname-lwk2\\compact=false\n' >"$ro/linewarden/linewarden.conf"
chmod 444 "$ro/linewarden/linewarden.conf"
chmod 555 "$ro/linewarden" "$ro"
chmod 711 "$work"
xhost +si:localuser:nobody >/dev/null || { echo "cannot let an unprivileged user in"; exit 1; }
env -u XDG_RUNTIME_DIR XDG_CONFIG_HOME="$ro" HOME="$ro" \
    setpriv --reuid=nobody --regid=nogroup --clear-groups "$program" 2>>"$work/stderr" &
app=$!
"$xwin" wait "$site" "192.0.2.1 " "198.51.100.1 " "203.0.113.1 " >/dev/null ||
    { echo "windows missing with a read-only store:"; "$xwin" list; cat "$work/stderr"; exit 1; }
xdotool windowmove "$(idOf "203.0.113.1 ")" 60 500
sleep 1.5
stop
[[ $(grep -c "will not be kept" "$work/stderr") == 1 ]] || { cat "$work/stderr"; exit 1; }

echo "6. a link gets an address under traffic: the running total goes on"
rm -f "$XDG_CONFIG_HOME/linewarden"
start "192.0.2.1 " "198.51.100.1 " "203.0.113.1 "
ip netns exec "$peer" ping -q -i 0.2 -c 25 192.0.2.1 >/dev/null 2>&1 &
pinger=$!
sleep 3
total() { "$python" "$(dirname "$reader")/read_value.py" "192.0.2.1 " "Bytes since cleared" | tr -dc 0-9; }
before=$(total)
[[ -n $before && $before -gt 0 ]] || { echo "no running total before: '$before'"; exit 1; }
old=$(idOf "192.0.2.1 ")
ip addr add 203.0.113.129/25 dev lwk3
for _ in $(seq 1 100); do has "203.0.113.129 " && break; sleep 0.1; done
has "203.0.113.129 " || { echo "the new link got no window"; exit 1; }
[[ $(idOf "192.0.2.1 ") != "$old" ]] || { echo "the set was not rebuilt"; exit 1; }
after=$(total)
wait "$pinger"
echo "   running total $before before the rebuild, $after after"
[[ -n $after && $after -ge $before ]] || { echo "the running total fell"; exit 1; }
stop
echo "all steps passed"
INNER
chmod +x "$work/inner"

lw_xvfb -t 150 "$ns" dbus-run-session -- "$work/inner" "$program" "$xwin" "$site" "$reader" \
    "$work" "$peer" 2>&1 | sed "s/^/  /"
rc=${PIPESTATUS[0]}
((rc == 0)) || fail "live run failed (status $rc)"
echo "PASS"
