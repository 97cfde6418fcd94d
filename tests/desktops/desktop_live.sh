#!/usr/bin/env bash
# The real program on one desktop, started headless inside a network namespace of its own, as a
# user meets it:
#  - the launcher is centred; two addressed links give two monitor windows at their places, each
#    above, out of the taskbar and the pager (where the desktop keeps those states);
#  - another application (xlogo) is made active, then a third link gets an address: within 8 s
#    three monitor windows are viewable, none iconic or hidden, none asks for attention, none
#    offers to take the focus, and the active window is still xlogo's;
#  - closing the launcher ends the program with status 0.
# A screenshot of the desktop goes to SHOT-DIR/DESKTOP.png where one can be taken.
# Usage: desktop_live.sh DESKTOP LINEWARDEN XWIN SITE-HOST SHOT-DIR
set -uo pipefail
desktop=$1
program=$2
xwin=$3
site=$4
shots=$5
source "$(dirname "$0")/../lib/netns.sh"

lw_require_root "create network namespaces"
lw_require_tools ip xvfb-run dbus-run-session xprop xdotool xlogo xwd convert

fail() {
    echo "FAIL: $*"
    exit 1
}

lw_netns ns desk && lw_netns peer desk-peer || fail "cannot set up the namespaces"
lw_veth "$ns" lwd0 "$peer" 192.0.2.1/24 192.0.2.2/24 &&
    lw_veth "$ns" lwd1 "$peer" 198.51.100.1/24 198.51.100.2/24 &&
    lw_veth "$ns" lwd2 "$peer" "" 203.0.113.2/24 || fail "cannot make the links"
# Traffic on the first two links, so that the windows show figures as a user's do.
lw_spawn ip netns exec "$ns" ping -q -i 0.2 -c 300 192.0.2.2 >/dev/null 2>&1
lw_spawn ip netns exec "$ns" ping -q -i 0.2 -c 300 198.51.100.2 >/dev/null 2>&1

lw_tempdir work
# sway runs as another user, in a folder below this one.
chmod 711 "$work"
mkdir -p "$shots"
cat >"$work/inner" <<'INNER'
#!/usr/bin/env bash
# Inside the namespace, on the X server and a private D-Bus session.
desktop=$1 program=$2 xwin=$3 site=$4 shots=$5 work=$6
source "$LW_NETNS_LIB"
# Compositors that place a window themselves, whatever place the program gives it (README).
placesItself="sway weston"
unset QT_QPA_PLATFORM
export XDG_RUNTIME_DIR=$work/xdg
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

lw_desktop "$desktop" "$work/desktop"
rc=$?
((rc == 3)) && exit 77
((rc == 0)) || { echo "FAIL: cannot set up $desktop"; exit 1; }
echo "$desktop runs; X display $DISPLAY"

failures=0
check() { # CONDITION-STATUS TEXT
    if (($1 == 0)); then
        echo "  ok    $2"
    else
        echo "  FAIL  $2"
        failures=$((failures + 1))
    fi
}
idOf() {
    local id x y w h title
    while read -r id x y w h title; do
        [[ $title == "$1"* ]] && { echo "$id"; return; }
    done < <("$xwin" list)
}
states() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | sed 's/.*= *//'; }
activeId() { xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | grep -o '0x[0-9a-f]*' | head -1; }
# The time of the window's last user action; Qt keeps it on a window of its own where the window
# manager supports one (_NET_WM_USER_TIME_WINDOW).
userTime() {
    local holder
    holder=$(xprop -id "$1" _NET_WM_USER_TIME_WINDOW | grep -o '0x[0-9a-f]*')
    xprop -id "${holder:-$1}" _NET_WM_USER_TIME | sed -n 's/.*= *//p'
}
# What the window manager says it supports (_NET_SUPPORTED).
supports() { xprop -root _NET_SUPPORTED | grep -q "\b$1\b"; }
# Frame left, top, width, height: the window's place on the root plus the frame's extents.
frameOf() {
    local id=$1 x y w h l r t b
    read -r x y w h < <("$xwin" list | awk -v id="$id" '$1 == id { print $2, $3, $4, $5 }')
    read -r l r t b < <(xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | grep -o '[0-9]*, [0-9]*, [0-9]*, [0-9]*$' | tr -d ,)
    echo $((x - ${l:-0})) $((y - ${t:-0})) $((w + ${l:-0} + ${r:-0})) $((h + ${t:-0} + ${b:-0}))
}
# Where the program put a window: the place in its size hints, which the window manager is to
# give the frame's top left corner (north-west gravity).
placeOf() { xprop -id "$1" WM_NORMAL_HINTS | awk '/specified location:/ { sub(",", "", $(NF - 1)); print $(NF - 1), $NF; exit }'; }

"$program" &
app=$!
windows=$("$xwin" wait "$site" "192.0.2.1 " "198.51.100.1 " 2>&1)
check $? "the launcher and two monitor windows appear"
sed 's/^/    /' <<<"$windows"
sleep 1.5 # the window manager frames and places them

read -r sw sh < <(xwininfo -root | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
launcher=$(idOf "$site")
read -r lx ly lw lh < <(frameOf "$launcher")
dx=$((2 * lx + lw - sw)) dy=$((2 * ly + lh - sh))
if xprop -id "$launcher" _NET_FRAME_EXTENTS | grep -q =; then
    ((dx >= -4 && dx <= 4 && dy >= -4 && dy <= 4))
    check $? "the launcher is centred (frame $lx,$ly ${lw}x$lh on ${sw}x$sh)"
else
    # The frame's size is the window manager's secret: the program can centre only the rest.
    ((dx >= -16 && dx <= 16 && dy >= -64 && dy <= 64))
    check $? "the launcher is centred but for its frame (client area $lx,$ly ${lw}x$lh on ${sw}x$sh)"
fi

first=$(idOf "192.0.2.1 ")
second=$(idOf "198.51.100.1 ")
for id in $first $second; do
    read -r x y _ _ < <(frameOf "$id")
    read -r px py < <(placeOf "$id")
    dx=$((x - ${px:-0})) dy=$((y - ${py:-0}))
    if ((dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1)); then
        echo "  ok    $id lies where the program put it ($x,$y)"
    elif [[ " $placesItself " == *" $desktop "* ]]; then
        echo "  info  $id lies at $x,$y; the program put it at $px,$py ($desktop places it itself)"
    else
        check 1 "$id lies where the program put it ($x,$y; the program said $px,$py)"
    fi
done
for id in $first $second; do
    s=$(states "$id")
    echo "  info  $id states: ${s:-none}"
    echo "  info  $id allows: $(xprop -id "$id" _NET_WM_ALLOWED_ACTIONS | sed 's/.*= *//; s/_NET_WM_ACTION_//g')"
    for state in ABOVE SKIP_TASKBAR SKIP_PAGER; do
        if supports "_NET_WM_STATE_$state"; then
            grep -q "_NET_WM_STATE_$state" <<<"$s"
            check $? "$id is $state"
        else
            echo "  info  $desktop does not keep _NET_WM_STATE_$state"
        fi
    done
done

xlogo -geometry 200x200+40+40 &
logo=$!
lw_on_exit "kill $logo"
"$xwin" wait xlogo >/dev/null
logoId=$(idOf xlogo)
for _ in $(seq 1 30); do
    lw_desktop_activate "$logoId"
    [[ $(activeId) == "$logoId" ]] && break
    sleep 0.1
done
[[ $(activeId) == "$logoId" ]]
check $? "xlogo is active before the third link's address"

ip addr add 203.0.113.1/24 dev lwd2
start=$SECONDS
"$xwin" wait "192.0.2.1 " "198.51.100.1 " "203.0.113.1 " >/dev/null 2>&1
check $? "three monitor windows are viewable after $((SECONDS - start)) s"
((SECONDS - start <= 8))
check $? "within 8 s"
sleep 1
for prefix in "192.0.2.1 " "198.51.100.1 " "203.0.113.1 "; do
    id=$(idOf "$prefix")
    [[ -n $id ]]
    check $? "$prefix window is viewable"
    [[ -n $id ]] || continue
    s=$(states "$id")
    ! grep -qE '_NET_WM_STATE_(HIDDEN|DEMANDS_ATTENTION)' <<<"$s"
    check $? "$prefix window is neither hidden nor asking for attention (${s:-no states})"
    ! xprop -id "$id" WM_STATE | grep -qi iconic
    check $? "$prefix window is not iconic"
    ! xprop -id "$id" WM_PROTOCOLS | grep -q WM_TAKE_FOCUS &&
        xprop -id "$id" WM_HINTS | grep -q 'input focus: False' &&
        [[ $(userTime "$id") == 0 ]]
    check $? "$prefix window does not offer to take the focus (no WM_TAKE_FOCUS, no input, user time 0)"
    hints=$(xprop -id "$id" WM_NORMAL_HINTS)
    [[ $(grep -o 'minimum size: .*' <<<"$hints" | cut -d: -f2) == $(grep -o 'maximum size: .*' <<<"$hints" | cut -d: -f2) ]] &&
        grep -q 'minimum size' <<<"$hints"
    check $? "$prefix window has a fixed size"
done
[[ $(activeId) == "$logoId" ]]
check $? "the active window is still xlogo's ($(activeId))"

if lw_desktop_shot "$work/shot.png"; then
    cp "$work/shot.png" "$shots/$desktop.png" && echo "  info  screenshot $shots/$desktop.png"
fi

lw_close_and_wait "$xwin" "$site" "$app"
check $? "closing the launcher ends the program with status 0"
((failures == 0))
INNER
chmod +x "$work/inner"

# Into a file, not a pipe: a desktop's helper that outlives a timed-out run would hold a pipe
# open, and the test would wait for it past its own time limit with nothing said.
lw_xvfb -t 150 "$ns" dbus-run-session -- "$work/inner" "$desktop" "$program" "$xwin" "$site" \
    "$shots" "$work" >"$work/output" 2>&1
rc=$?
grep -v 'dbus-daemon.*fd limit' "$work/output" | sed 's/^/  /'
((rc == 124)) && echo "  (still running after 150 s)"
if ((rc == 77)); then
    echo "SKIP: $desktop cannot start here"
    exit 77
fi
((rc == 0)) || fail "$desktop: status $rc"
echo "PASS"
