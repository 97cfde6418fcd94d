#!/usr/bin/env bash
# The real program, end to end: under Xvfb inside a network namespace of its own with two addressed
# veth links carrying traffic, a monitor window appears for each address, and closing the launcher
# ends the program with status 0.
# Usage: program_e2e.sh LINEWARDEN XWIN SITE-HOST (the launcher's caption)
set -uo pipefail
program=$1
xwin=$2
site=$3
source "$(dirname "$0")/../lib/netns.sh"

lw_require_root "create network namespaces"
lw_require_tools ip xvfb-run ping

fail() {
    echo "FAIL: $*"
    exit 1
}

lw_netns ns e2e && lw_netns peer e2e-peer || fail "cannot set up the namespaces"
lw_veth "$ns" e2ea "$peer" 192.0.2.1/24 192.0.2.2/24 &&
    lw_veth "$ns" e2eb "$peer" 198.51.100.1/24 198.51.100.2/24 || fail "cannot make the links"

# Traffic on both links for as long as the test runs (bounded by count and interval).
lw_spawn ip netns exec "$ns" ping -q -i 0.2 -c 300 192.0.2.2 >/dev/null 2>&1
lw_spawn ip netns exec "$ns" ping -q -i 0.2 -c 300 198.51.100.2 >/dev/null 2>&1

lw_tempdir work
cat >"$work/inner" <<'INNER'
#!/usr/bin/env bash
# Runs inside the namespace and the X server: start the program, wait for its windows, close it.
program=$1 xwin=$2 site=$3
source "$LW_NETNS_LIB"
unset QT_QPA_PLATFORM
"$xwin" wait >/dev/null # until the server takes clients
"$program" &
app=$!
echo "windows:"
windows=$("$xwin" wait "$site" "192.0.2.1 " "198.51.100.1 " 2>&1) || { echo "$windows"; kill "$app"; exit 1; }
sed 's/^/  /' <<<"$windows"
# Let a few samples pass so the windows show traffic, then close the launcher.
sleep 3
"$xwin" list | cut -d' ' -f6- | grep -q "^192.0.2.1 " || { echo "monitor window vanished"; kill "$app"; exit 1; }
lw_close_and_wait "$xwin" "$site" "$app"
rc=$?
echo "program exited with $rc"
exit $rc
INNER
chmod +x "$work/inner"

lw_xvfb -t 60 "$ns" "$work/inner" "$program" "$xwin" "$site" 2>&1 | sed 's/^/  program: /'
rc=${PIPESTATUS[0]}
((rc == 0)) || fail "end-to-end run failed (status $rc)"
echo "PASS"
