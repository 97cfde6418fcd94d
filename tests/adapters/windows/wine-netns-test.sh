#!/usr/bin/env bash
# Runs the real-API test of the Windows backend under Wine inside network namespaces of its own:
# "tables", where Wine runs, and "peer", the far ends of its veth links. Wine gets a prefix of its
# own, its server and services started inside "tables", so that what it reports are that
# namespace's links. The test runs twice: on the links as first made, then after one link went and
# another came, with the same Wine still running.
# Usage: wine-netns-test.sh WINE64 WINESERVER TEST_EXE WORK_DIR
# Exits 77 (skipped) without root or without network namespace support.
set -uo pipefail
wine=$1 wineserver=$2 test_exe=$3 work_dir=$4

source "$(dirname "$0")/../../lib/netns.sh"
lw_require_root "make network namespaces"
lw_require_tools ip ping

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

mkdir -p "$work_dir"
WINEPREFIX=$(mktemp -d "$work_dir/wine-netns.XXXXXX")
WINEDEBUG=-all
export WINEPREFIX WINEDEBUG
unset DISPLAY WAYLAND_DISPLAY
lw_on_exit 'rm -rf "$WINEPREFIX"'

lw_netns tables wine-tables && lw_netns peer wine-peer || fail "cannot set up the namespaces"
in_tables() { ip netns exec "$tables" "$@"; }

# Fixed hardware addresses and permanent neighbours: no ARP runs, so once the pings are over
# nothing moves a counter and the kernel's view and Wine's must agree to the byte.
# Usage: pair N NET: link laN in "tables" with NET.1/25, lbN in "peer" with NET.2/25, both up.
pair() {
    local n=$1 net=$2 near=02:00:00:00:0$1:01 far=02:00:00:00:0$1:02
    lw_veth -b -m "$near" -M "$far" -p "lb$n" "$tables" "la$n" "$peer" "$net.1/25" "$net.2/25" &&
        ip -n "$tables" neigh add "$net.2" lladdr "$far" dev "la$n" nud permanent &&
        ip -n "$peer" neigh add "$net.1" lladdr "$near" dev "lb$n" nud permanent &&
        in_tables ping -q -c 2 -i 0.2 -W 2 "$net.2" >/dev/null
}

pair 1 192.0.2 || fail "link la1"
ip -n "$tables" addr add 192.0.2.10/24 dev la1 || fail "secondary address"
# Between la1 and la2, no address: mid0 up but without carrier (its peer mid1 is down).
ip -n "$tables" link add mid0 type veth peer name mid1 && ip -n "$tables" link set mid0 up ||
    fail "links mid0, mid1"
pair 2 198.51.100 || fail "link la2"
in_tables ping -q -c 2 -i 0.2 -W 2 127.0.0.1 >/dev/null || fail "ping on loopback"
# A ping's reply is as long as its request. One datagram to a closed port comes back as a longer
# ICMP error, so la1's two directions differ and a mix-up of them shows.
in_tables bash -c 'printf "%0200d" 0 >/dev/udp/192.0.2.2/9' || fail "datagram on la1"

lw_wineserver "$tables" "$wineserver" || fail "wineserver -p"
WINEDLLOVERRIDES="mscoree,mshtml=" in_tables "$wine" wineboot >"$WINEPREFIX/wineboot.log" 2>&1 \
    </dev/null || { cat "$WINEPREFIX/wineboot.log" >&2; fail "wineboot"; }

snapshot() {
    in_tables sh -c 'cd /sys/class/net && for d in *; do echo link "$d" $(cat "$d/ifindex" \
        "$d/statistics/rx_bytes" "$d/statistics/tx_bytes" "$d/statistics/rx_errors" \
        "$d/statistics/tx_errors"); done' &&
        ip -n "$tables" -4 -o addr | sed 's/^/addr /'
}

# Usage: compare ROUND [GONE_LINES]: the test against a snapshot taken right before it.
compare() {
    local file=$work_dir/tables-$$-$1.txt before
    before=$(snapshot) || fail "snapshot"
    printf '%s\n%s' "$before" "${2-}" >"$file"
    echo "== round $1: the kernel's view"
    cat "$file"
    LINEWARDEN_TABLE_SNAPSHOT="Z:$(tr / '\\' <<<"$file")" in_tables "$wine" "$test_exe" </dev/null
    local status=$?
    # A difference is only the backend's fault if nothing moved the counters meanwhile.
    if [[ "$(snapshot)" != "$before" ]]; then
        echo "note: the counters moved while the test ran" >&2
    fi
    rm -f "$file"
    ((status == 0)) || fail "round $1"
}

compare 1

# A platform may go on listing a link that went away (Wine does); the test is told which.
gone="gone la2 $(in_tables cat /sys/class/net/la2/ifindex)"$'\n' || fail "index of la2"
ip -n "$tables" link del la2 || fail "link del la2"
pair 3 203.0.113 || fail "link la3"
compare 2 "$gone"

echo "passed"
