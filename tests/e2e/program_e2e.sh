#!/usr/bin/env bash
# The real program, end to end: under Xvfb inside a network namespace of its own with two addressed
# veth links carrying traffic, a monitor window appears for each address, and closing the launcher
# ends the program with status 0.
# Usage: program_e2e.sh LINEWARDEN XWIN SITE-HOST (the launcher's caption)
set -uo pipefail
program=$1
xwin=$2
site=$3

if ((EUID != 0)); then
    echo "SKIP: needs root to create network namespaces"
    exit 77
fi
for tool in ip xvfb-run ping; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done

ns=lw-e2e-$$
peer=lw-e2e-peer-$$
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    ip netns del "$ns" 2>/dev/null
    ip netns del "$peer" 2>/dev/null
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    [[ -f "$log" ]] && sed 's/^/  program: /' "$log"
    exit 1
}

ip netns add "$ns" && ip netns add "$peer" || fail "cannot create namespaces"
ip -n "$ns" link set lo up
ip -n "$peer" link set lo up
ip -n "$ns" link add e2ea type veth peer name e2ea-p netns "$peer"
ip -n "$ns" link add e2eb type veth peer name e2eb-p netns "$peer"
ip -n "$ns" addr add 192.0.2.1/24 dev e2ea
ip -n "$ns" addr add 198.51.100.1/24 dev e2eb
ip -n "$peer" addr add 192.0.2.2/24 dev e2ea-p
ip -n "$peer" addr add 198.51.100.2/24 dev e2eb-p
for l in e2ea e2eb; do ip -n "$ns" link set "$l" up; ip -n "$peer" link set "$l-p" up; done

# Traffic on both links for as long as the test runs (bounded by count and interval).
ip netns exec "$ns" ping -q -i 0.2 -c 300 192.0.2.2 >/dev/null 2>&1 &
pids+=($!)
ip netns exec "$ns" ping -q -i 0.2 -c 300 198.51.100.2 >/dev/null 2>&1 &
pids+=($!)

log=$(mktemp)
cat >"$log.inner" <<'INNER'
#!/usr/bin/env bash
# Runs inside the namespace and the X server: start the program, wait for its windows, close it.
program=$1 xwin=$2 site=$3
unset QT_QPA_PLATFORM
# Wait until a client gets in. The server runs with -noreset: by default it resets whenever its
# last client leaves, and a program that connects during the reset is refused.
"$xwin" wait >/dev/null
"$program" &
app=$!
echo "windows:"
windows=$("$xwin" wait "$site" "192.0.2.1 " "198.51.100.1 " 2>&1) || { echo "$windows"; kill "$app"; exit 1; }
sed 's/^/  /' <<<"$windows"
# Let a few samples pass so the windows show traffic, then close the launcher.
sleep 3
"$xwin" list | cut -d' ' -f6- | grep -q "^192.0.2.1 " || { echo "monitor window vanished"; kill "$app"; exit 1; }
"$xwin" close "$site" || { echo "cannot close the launcher"; kill "$app"; exit 1; }
for _ in $(seq 1 50); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$app" 2>/dev/null; then
    echo "the program did not end after its launcher closed"; kill "$app"; exit 1
fi
wait "$app"
rc=$?
echo "program exited with $rc"
exit $rc
INNER
chmod +x "$log.inner"

timeout 60 ip netns exec "$ns" xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$log.inner" "$program" "$xwin" "$site" >"$log" 2>&1
rc=$?
rm -f "$log.inner"
cat "$log"
((rc == 0)) || fail "end-to-end run failed (status $rc)"
rm -f "$log"
echo "PASS"
