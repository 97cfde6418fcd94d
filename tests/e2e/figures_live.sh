#!/usr/bin/env bash
# The real program's figures at gigabit speed, read as a screen reader reads them, under Xvfb in a
# network namespace of its own, with the French locale (digits grouped by a narrow no-break space):
#  1. iperf3 sends above 1 Gbit/s each way through a veth pair for 5 s while the monitor window is
#     read over AT-SPI every 0.5 s: every "From" and "To" text is a total and an increase that
#     read apart (two spaces at least between them here), and increases of nine digits and more
#     were shown;
#  2. the link is set down, its address kept: the caption names the new status within 2 s,
#     though no byte moves any more.
# Usage: figures_live.sh LINEWARDEN XWIN SITE-HOST READ-FIGURES (tests/e2e/read_figures.py)
set -uo pipefail
program=$1
xwin=$2
site=$3
reader=$4
source "$(dirname "$0")/../lib/netns.sh"

lw_require_root "create network namespaces"
lw_require_tools ip xvfb-run iperf3 dbus-run-session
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

# The C library's French locale, made from the locales package's sources when it is missing.
if ! locale -a 2>/dev/null | grep -qix 'fr_FR.utf-\?8'; then
    command -v localedef >/dev/null || {
        echo "SKIP: the locales package is missing"
        exit 77
    }
    localedef -i fr_FR -c -f UTF-8 fr_FR.UTF-8 || fail "cannot make the French locale"
fi

lw_netns ns figures && lw_netns peer figures-peer || fail "cannot set up the namespaces"
lw_veth "$ns" lwg0 "$peer" 192.0.2.1/24 192.0.2.2/24 || fail "cannot make the link"
lw_spawn ip netns exec "$peer" iperf3 --server --bind 192.0.2.2 --one-off --logfile /dev/null

lw_tempdir work
cat >"$work/inner" <<'INNER'
#!/usr/bin/env bash
# Inside the namespace, the X server and a private D-Bus session (for the accessibility bus).
program=$1 xwin=$2 site=$3 reader=$4 work=$5 python=$6
source "$LW_NETNS_LIB"
unset QT_QPA_PLATFORM LC_ALL LC_NUMERIC
export LANG=fr_FR.UTF-8
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
export XDG_RUNTIME_DIR=$work/xdg
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

titles() { "$xwin" list 2>/dev/null | cut -d' ' -f6-; }
quit() {
    echo "FAIL: $*"
    titles | sed 's/^/  window: /'
    kill "$app" 2>/dev/null
    exit 1
}

"$xwin" wait >/dev/null
"$program" &
app=$!
"$xwin" wait "$site" >/dev/null || quit "no launcher"
for ((t = 0; t < 50; ++t)); do
    titles | grep -qF "192.0.2.1 " && break
    sleep 0.1
done
titles | grep -qF "192.0.2.1 " || quit "no monitor window for the link"

# 1. Five seconds above a gigabit each way, read every half second.
"$python" "$reader" 7 "$work/read.log" 2 >"$work/read.out" 2>&1 &
readerPid=$!
sleep 1
iperf3 --client 192.0.2.2 --bidir --time 5 --json >"$work/iperf.json" 2>&1 ||
    quit "iperf3 failed: $(tail -5 "$work/iperf.json")"
wait "$readerPid"
readStatus=$?
sed 's/^/screen reader: /' "$work/read.out"
"$python" - "$work/iperf.json" <<'RATE' || quit "the traffic stayed below 1 Gbit/s"
import json, sys
end = json.load(open(sys.argv[1]))["end"]
sent = end["sum_sent"]["bits_per_second"]
received = end["sum_sent_bidir_reverse"]["bits_per_second"]
print(f"iperf3: {sent / 1e9:.2f} Gbit/s out, {received / 1e9:.2f} Gbit/s in")
sys.exit(0 if min(sent, received) > 1e9 else 1)
RATE
echo "screen reader, a reading at full speed:"
grep -m1 -E '[0-9]{3}.[0-9]{3}.[0-9]{3}( |$)' "$work/read.log" | sed 's/^/  /'
((readStatus == 0)) || { tail -5 "$work/read.log" | sed 's/^/  read: /'; quit "figures did not read apart (status $readStatus)"; }
largest=$(sed -n 's/.*largest-increase \([0-9]*\).*/\1/p' "$work/read.out")
((largest >= 100000000)) || quit "no increase of nine digits was shown (largest $largest)"

# 2. Down, address kept, nothing moves: the caption follows all the same.
before=$(titles | grep -F "192.0.2.1 ")
ip link set dev lwg0 down || quit "cannot set the link down"
ip -4 addr show dev lwg0 | grep -qF 192.0.2.1/24 || quit "the address went with the link"
for ((t = 0; t <= 20; ++t)); do
    now=$(titles | grep -F "192.0.2.1 ")
    [[ -n $now && $now != *" Operational "* ]] && break
    sleep 0.1
done
echo "link down: caption '$before' became '$now' after $t tenths of a second"
[[ $now == *" Not operational "* ]] || quit "the caption did not name the link's new status within 2 s"

lw_close_and_wait "$xwin" "$site" "$app"
INNER
chmod +x "$work/inner"

lw_xvfb -t 90 "$ns" dbus-run-session -- "$work/inner" "$program" "$xwin" "$site" "$reader" \
    "$work" "$python" 2>&1 | sed 's/^/  /'
rc=${PIPESTATUS[0]}
((rc == 0)) || fail "status $rc"
echo "PASS"
