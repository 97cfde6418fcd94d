#!/usr/bin/env bash
# Captures real rtnetlink dumps for the message conversion's tests: inside a namespace of its own,
# a veth link with an address and some traffic, a bridge with an address over an enslaved veth
# port, and a veth link left down. Writes, next to this script:
#   links.hex      the RTM_GETLINK dump, one message a line in hex, as the kernel sent it
#   addresses.hex  the RTM_GETADDR (IPv4) dump, the same way
#   expected.txt   what sysfs and ip say about the same links and addresses at that moment:
#                  "link INDEX NAME OPERSTATE RX_BYTES TX_BYTES RX_ERRORS TX_ERRORS RX_NOHANDLER"
#                  "addr INDEX ADDRESS/PREFIX BROADCAST"
# Needs root and python3 (for the raw netlink socket). The tests only read the files.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../../lib/netns.sh"
lw_require_root "make network namespaces"
lw_require_tools ip python3 ping

lw_netns ns capture
lw_netns peer capture-peer
lw_veth "$ns" cap0 "$peer" 192.0.2.1/24 192.0.2.2/24
ip -n "$ns" link add capbr0 type bridge
ip -n "$ns" link add cap1 type veth peer name cap1-p netns "$peer"
ip -n "$ns" link set cap1 master capbr0
ip -n "$ns" addr add 198.51.100.1/24 brd + dev capbr0
ip -n "$peer" addr add 198.51.100.2/24 dev cap1-p
ip -n "$ns" link set cap1 up
ip -n "$ns" link set capbr0 up
ip -n "$peer" link set cap1-p up
ip -n "$ns" link add cap2 type veth peer name cap2-p
ip netns exec "$ns" ping -q -c 3 -i 0.2 192.0.2.2 >/dev/null
# The bridge forwards only once its port has left the learning state.
for _ in $(seq 1 50); do
    ip netns exec "$ns" ping -q -c 1 -W 1 198.51.100.2 >/dev/null 2>&1 && break
    sleep 0.2
done
ip netns exec "$ns" ping -q -c 2 -i 0.2 198.51.100.2 >/dev/null
sleep 1 # the last replies are counted

ip netns exec "$ns" python3 - "$here" <<'PY'
import socket, struct, sys
out = sys.argv[1]
NETLINK_ROUTE, RTM_GETLINK, RTM_GETADDR, NLMSG_DONE = 0, 18, 22, 3
FLAGS = 0x1 | 0x300  # NLM_F_REQUEST | NLM_F_DUMP

def dump(kind, body, name):
    s = socket.socket(socket.AF_NETLINK, socket.SOCK_RAW, NETLINK_ROUTE)
    s.bind((0, 0))
    s.send(struct.pack("=IHHII", 16 + len(body), kind, FLAGS, 1, 0) + body)
    lines, done = [], False
    while not done:
        data = s.recv(65536)
        at = 0
        while at + 16 <= len(data):
            length, mtype = struct.unpack_from("=IH", data, at)
            if mtype == NLMSG_DONE:
                done = True
                break
            lines.append(data[at:at + length].hex())
            at += (length + 3) & ~3
    with open(f"{out}/{name}", "w") as f:
        f.write("\n".join(lines) + "\n")

dump(RTM_GETLINK, struct.pack("=BxHiII", socket.AF_UNSPEC, 0, 0, 0, 0), "links.hex")
dump(RTM_GETADDR, struct.pack("=BBBBI", socket.AF_INET, 0, 0, 0, 0), "addresses.hex")
PY

ip netns exec "$ns" sh -c 'cd /sys/class/net && for d in *; do
    s=$d/statistics
    echo link $(cat $d/ifindex) $d $(cat $d/operstate) $(cat $s/rx_bytes $s/tx_bytes \
        $s/rx_errors $s/tx_errors $s/rx_nohandler)
done' | sort -k2 -n >"$here/expected.txt"
ip -n "$ns" -4 -o addr show | awk '{
    brd = "0.0.0.0"
    for (i = 1; i <= NF; ++i) if ($i == "brd") brd = $(i + 1)
    print "addr", $1 + 0, $4, brd
}' >>"$here/expected.txt"
echo "captured into $here"
