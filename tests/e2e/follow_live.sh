#!/usr/bin/env bash
# The real program following the adapters, under Xvfb inside a network namespace of its own:
#  1. started with a link up but without an address, it opens the link's window within 3 s of the
#     address coming;
#  2. with continuous traffic (ping every 0.2 s) on the only shown link, a new addressed link gets
#     its window within 8 s;
#  3. the highest-index addressed link is deleted while traffic flows on both: read as a screen
#     reader reads them (AT-SPI), no window ever shows a negative figure, and the deleted link's
#     window goes.
# Usage: follow_live.sh LINEWARDEN XWIN SITE-HOST READ-WINDOWS (tests/e2e/read_windows.py)
set -uo pipefail
program=$1
xwin=$2
site=$3
reader=$4
source "$(dirname "$0")/../lib/netns.sh"

lw_require_root "create network namespaces"
lw_require_tools ip xvfb-run ping dbus-run-session
# The system's Python, which has the distribution's AT-SPI binding, before any other on the PATH.
python=
for candidate in /usr/bin/python3 "$(command -v python3)"; do
    if [[ -x $candidate ]] && "$candidate" -c 'import pyatspi' 2>/dev/null; then
        python=$candidate
        break
    fi
done
[[ -n $python ]] || {
    echo "SKIP: python3-pyatspi is missing"
    exit 77
}

fail() {
    echo "FAIL: $*"
    exit 1
}

lw_netns ns follow && lw_netns peer follow-peer || fail "cannot set up the namespaces"
# Up, but without an address on the program's side yet.
lw_veth "$ns" lwf0 "$peer" "" 192.0.2.2/24 || fail "cannot make the first link"

lw_tempdir work
cat >"$work/inner" <<'INNER'
#!/usr/bin/env bash
# Inside the namespace, the X server and a private D-Bus session (for the accessibility bus).
program=$1 xwin=$2 site=$3 reader=$4 ns=$5 peer=$6 work=$7 python=$8
source "$LW_NETNS_LIB"
unset QT_QPA_PLATFORM
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
export XDG_RUNTIME_DIR=$work/xdg
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

titles() { "$xwin" list 2>/dev/null | cut -d' ' -f6-; }
# Tenths of a second until a window titled PREFIX shows, at most LIMIT tenths; -1 when it never did.
tenthsUntil() {
    local prefix=$1 limit=$2 t
    for ((t = 0; t <= limit; ++t)); do
        if titles | grep -qF -- "$prefix"; then
            echo "$t"
            return
        fi
        sleep 0.1
    done
    echo -1
}
pings=
quit() {
    echo "FAIL: $*"
    titles | sed 's/^/  window: /'
    # shellcheck disable=SC2086 # a list of pids
    kill "$app" $pings 2>/dev/null
    exit 1
}

"$xwin" wait >/dev/null
"$program" &
app=$!
"$xwin" wait "$site" >/dev/null || quit "no launcher"
sleep 1
titles | grep -qE '^[0-9]+\.' && quit "a monitor window before any address"

# 1. The address comes after the start.
ip addr add 192.0.2.1/24 dev lwf0 || quit "cannot address the link"
t=$(tenthsUntil "192.0.2.1 " 100)
echo "late address: window after $t tenths of a second"
((t >= 0 && t <= 30)) || quit "no window within 3 s of the address"

# 2. Continuous traffic on the only shown link, then a new addressed link.
ping -q -i 0.2 -w 40 192.0.2.2 >/dev/null 2>&1 &
pings=$!
sleep 2
lw_veth "$ns" lwf1 "$peer" 198.51.100.1/24 198.51.100.2/24 || quit "cannot make the second link"
t=$(tenthsUntil "198.51.100.1 " 150)
echo "busy link: new link's window after $t tenths of a second"
((t >= 0 && t <= 80)) || quit "no window within 8 s for the new link while the other is busy"

# 3. Traffic on both; the highest-index link goes while a screen reader reads the windows.
ping -q -i 0.2 -w 40 198.51.100.2 >/dev/null 2>&1 &
pings="$pings $!"
sleep 2
"$python" "$reader" 7 "$work/read.log" >"$work/read.out" 2>&1 &
readerPid=$!
sleep 2.5
ip link del lwf1 || quit "cannot delete the second link"
wait "$readerPid"
readStatus=$?
sed 's/^/screen reader: /' "$work/read.out"
echo "screen reader, first and last reading:"
sed -n '1p;$p' "$work/read.log" | sed 's/^/  /'
# shellcheck disable=SC2086 # a list of pids
kill $pings 2>/dev/null
((readStatus == 0)) || { sed 's/^/  read: /' "$work/read.log" | tail -20; quit "screen reader check failed (status $readStatus)"; }
titles | grep -qF "198.51.100.1 " && quit "the deleted link's window stayed"
titles | grep -qF "192.0.2.1 " || quit "the remaining link's window went"

lw_close_and_wait "$xwin" "$site" "$app"
INNER
chmod +x "$work/inner"

lw_xvfb -t 90 "$ns" dbus-run-session -- "$work/inner" "$program" "$xwin" "$site" "$reader" "$ns" \
    "$peer" "$work" "$python" 2>&1 | sed 's/^/  /'
rc=${PIPESTATUS[0]}
((rc == 0)) || fail "status $rc"
echo "PASS"
