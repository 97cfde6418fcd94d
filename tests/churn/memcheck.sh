#!/usr/bin/env bash
# The real program under valgrind's memcheck: drawn offscreen inside a network namespace of its own,
# the launcher and its windows come up, a link with an address comes, the set is rebuilt, and
# SIGTERM closes the launcher. Nothing may be definitely lost and no memory error may occur, with
# only Qt's and fontconfig's own allocations suppressed.
# Usage: memcheck.sh LINEWARDEN SUPPRESSIONS
set -uo pipefail
program=$1
suppressions=$2

source "$(dirname "$0")/../lib/netns.sh"
lw_require_root "create network namespaces"
lw_require_tools ip valgrind ping

lw_tempdir work
log=$work/memcheck.log
app=
lw_on_exit '[[ -n $app ]] && kill "$app"'
lw_netns ns memcheck && lw_netns peer memcheck-peer || { echo "FAIL: cannot set up the namespaces"; exit 1; }
link() { # NAME ADDRESS PEER-ADDRESS
    lw_veth "$ns" "$1" "$peer" "$2/24" "$3/24"
}
link lwm0 192.0.2.1 192.0.2.2 || { echo "FAIL: cannot make the link"; exit 1; }

QT_QPA_PLATFORM=offscreen ip netns exec "$ns" valgrind --tool=memcheck --leak-check=full \
    --show-leak-kinds=definite --errors-for-leak-kinds=definite --error-exitcode=99 \
    --num-callers=30 --suppressions="$suppressions" --log-file="$log" "$program" >/dev/null 2>&1 &
app=$!

# Valgrind starts Qt slowly. The program is up once it holds its three sockets: the pair that
# carries SIGTERM into the event loop, then the netlink socket the launcher's first count opens.
for _ in $(seq 1 1200); do
    sockets=$(find "/proc/$app/fd" -lname 'socket:*' 2>/dev/null | wc -l)
    ((sockets >= 3)) && break
    sleep 0.1
done
((sockets >= 3)) || { echo "FAIL: the program did not come up"; cat "$log"; exit 1; }
# A few samples with traffic, then a new link and the rebuild that an idle tick makes for it.
sleep 3
ip netns exec "$ns" ping -q -c 10 -i 0.2 192.0.2.2 >/dev/null 2>&1
sleep 3
link lwm1 198.51.100.1 198.51.100.2
sleep 8
kill -0 "$app" 2>/dev/null || { echo "FAIL: the program ended early"; cat "$log"; exit 1; }
kill -TERM "$app"
for _ in $(seq 1 300); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
done
wait "$app"
rc=$?
app=
sed -n '/HEAP SUMMARY/,$p' "$log"
if ((rc != 0)); then
    echo "FAIL: status $rc (99: memcheck found errors or definite leaks)"
    cat "$log"
    exit 1
fi
echo "PASS"
