#include "adapters/linux/LinkMessage.h"

#include "adapters/linux/WirelessProbe.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstddef>
#include <cstring>
#include <libmnl/libmnl.h>
#include <linux/if.h>
#include <linux/if_addr.h>
#include <linux/if_arp.h>
#include <linux/if_link.h>
#include <linux/rtnetlink.h>
#include <string_view>
#include <sys/socket.h>

namespace lw {
namespace {

// The attributes of a message, or null where a message lacks one. They point into the message.
struct LinkAttributes {
    const nlattr* name = nullptr;
    const nlattr* hardwareAddress = nullptr;
    const nlattr* linkInfo = nullptr;
    const nlattr* operState = nullptr;
    const nlattr* stats64 = nullptr;
    const nlattr* stats32 = nullptr;
};

struct AddressAttributes {
    const nlattr* local = nullptr;
    const nlattr* address = nullptr;
    const nlattr* broadcast = nullptr;
};

bool fits(const nlattr* attribute, mnl_attr_data_type type) {
    return mnl_attr_validate(attribute, type) >= 0;
}

int collectLinkAttribute(const nlattr* attribute, void* data) {
    auto& found = *static_cast<LinkAttributes*>(data);
    switch (mnl_attr_get_type(attribute)) {
    case IFLA_IFNAME:
        if (fits(attribute, MNL_TYPE_NUL_STRING)) {
            found.name = attribute;
        }
        break;
    case IFLA_ADDRESS:
        found.hardwareAddress = attribute;
        break;
    case IFLA_LINKINFO:
        found.linkInfo = attribute;
        break;
    case IFLA_OPERSTATE:
        if (fits(attribute, MNL_TYPE_U8)) {
            found.operState = attribute;
        }
        break;
    case IFLA_STATS64:
        found.stats64 = attribute;
        break;
    case IFLA_STATS:
        found.stats32 = attribute;
        break;
    default:
        break;
    }
    return MNL_CB_OK;
}

int collectAddressAttribute(const nlattr* attribute, void* data) {
    auto& found = *static_cast<AddressAttributes*>(data);
    const nlattr** slot = nullptr;
    switch (mnl_attr_get_type(attribute)) {
    case IFA_LOCAL:
        slot = &found.local;
        break;
    case IFA_ADDRESS:
        slot = &found.address;
        break;
    case IFA_BROADCAST:
        slot = &found.broadcast;
        break;
    default:
        break;
    }
    if (slot != nullptr && fits(attribute, MNL_TYPE_U32)) {
        *slot = attribute;
    }
    return MNL_CB_OK;
}

// The fixed header of a message and the attributes after it, bounded by nlmsg_len itself: libmnl's
// own walk rounds the end up to the next 4 bytes, which may lie past a message that ends unaligned.
template <typename Header> const Header* fixedHeader(const nlmsghdr* message, std::uint16_t type) {
    constexpr std::size_t headerEnd = MNL_NLMSG_HDRLEN + MNL_ALIGN(sizeof(Header));
    if (message->nlmsg_type != type || message->nlmsg_len < headerEnd) {
        return nullptr;
    }
    return static_cast<const Header*>(mnl_nlmsg_get_payload(message));
}

template <typename Header>
void parseAttributes(const nlmsghdr* message, mnl_attr_cb_t collect, void* found) {
    constexpr std::size_t headerEnd = MNL_NLMSG_HDRLEN + MNL_ALIGN(sizeof(Header));
    const auto* first = reinterpret_cast<const char*>(message) + headerEnd;
    mnl_attr_parse_payload(first, message->nlmsg_len - headerEnd, collect, found);
}

std::uint32_t typeOf(unsigned short arphrd, bool wireless) {
    switch (arphrd) {
    case ARPHRD_ETHER:
        return wireless ? IfType::Wireless : IfType::Ethernet;
    case ARPHRD_LOOPBACK:
        return IfType::Loopback;
    case ARPHRD_PPP:
        return IfType::Ppp;
    case ARPHRD_SLIP:
    case ARPHRD_CSLIP:
    case ARPHRD_SLIP6:
    case ARPHRD_CSLIP6:
        return IfType::Slip;
    case ARPHRD_IEEE802_TR:
        return IfType::TokenRing;
    case ARPHRD_FDDI:
        return IfType::Fddi;
    case ARPHRD_NONE:
    case ARPHRD_TUNNEL:
    case ARPHRD_TUNNEL6:
    case ARPHRD_SIT:
    case ARPHRD_IPGRE:
    case ARPHRD_IP6GRE:
    case ARPHRD_IPDDP:
        return IfType::Tunnel;
    default:
        return IfType::Other;
    }
}

std::uint32_t statusOf(unsigned flags, const nlattr* operState) {
    if ((flags & IFF_UP) == 0) {
        return OperStatus::NotOperational;
    }
    // A link without an operational state is one the kernel knows nothing more of.
    const unsigned state =
        operState != nullptr ? mnl_attr_get_u8(operState) : unsigned{IF_OPER_UNKNOWN};
    switch (state) {
    case IF_OPER_NOTPRESENT:
        return OperStatus::NotOperational;
    case IF_OPER_UP:
        return OperStatus::Operational;
    case IF_OPER_DORMANT:
        return OperStatus::Connecting;
    case IF_OPER_DOWN:
    case IF_OPER_LOWERLAYERDOWN:
        return OperStatus::Disconnected;
    case IF_OPER_TESTING:
        return OperStatus::Unreachable;
    default:
        // Loopback and tun never leave IF_OPER_UNKNOWN; whether they carry traffic shows in
        // IFF_RUNNING. A state newer than this code is read the same way.
        return (flags & IFF_RUNNING) != 0 ? OperStatus::Operational : OperStatus::Unreachable;
    }
}

// Copies what the attribute holds of a counter block into a zeroed one: older kernels send a
// shorter block (rx_nohandler came in 4.6), and attribute payloads are only 4-byte aligned, so the
// 64-bit fields cannot be read in place. A block too short for the byte and error counts is
// ignored.
template <typename Block> bool readCounters(const nlattr* attribute, IfRow& row) {
    if (attribute == nullptr || mnl_attr_get_payload_len(attribute) < offsetof(Block, rx_dropped)) {
        return false;
    }
    Block block{};
    std::memcpy(&block, mnl_attr_get_payload(attribute),
                std::min<std::size_t>(mnl_attr_get_payload_len(attribute), sizeof block));
    row.dwInOctets = block.rx_bytes;
    row.dwOutOctets = block.tx_bytes;
    row.dwInErrors = block.rx_errors;
    row.dwOutErrors = block.tx_errors;
    row.dwInUnknownProtos = block.rx_nohandler;
    return true;
}

std::uint32_t maskOf(unsigned prefixLength) {
    return prefixLength == 0 ? 0 : htonl(~std::uint32_t{0} << (32 - prefixLength));
}

} // namespace

std::optional<IfRow> ifRowFromLink(const nlmsghdr* message, WirelessProbe& wireless) {
    const auto* info = fixedHeader<ifinfomsg>(message, RTM_NEWLINK);
    if (info == nullptr || info->ifi_index <= 0) {
        return std::nullopt;
    }
    LinkAttributes found;
    parseAttributes<ifinfomsg>(message, collectLinkAttribute, &found);

    IfRow row;
    row.dwIndex = static_cast<std::uint32_t>(info->ifi_index);
    const bool wirelessLink = info->ifi_type == ARPHRD_ETHER && found.name != nullptr &&
                              wireless.isWireless(row.dwIndex, mnl_attr_get_str(found.name));
    row.dwType = typeOf(info->ifi_type, wirelessLink);
    row.dwOperStatus = statusOf(info->ifi_flags, found.operState);
    if (!readCounters<rtnl_link_stats64>(found.stats64, row)) {
        readCounters<rtnl_link_stats>(found.stats32, row);
    }
    if (found.name != nullptr) {
        row.name = mnl_attr_get_str(found.name);
    }
    // Links made in software (bridge, veth, VLAN, tun, WireGuard...) name their kind in
    // IFLA_LINKINFO; a device's link has none.
    row.physical = found.linkInfo == nullptr &&
                   (info->ifi_type == ARPHRD_ETHER || info->ifi_type == ARPHRD_INFINIBAND);
    if (row.physical && found.hardwareAddress != nullptr) {
        const auto length = std::min<std::size_t>(mnl_attr_get_payload_len(found.hardwareAddress),
                                                  row.hardwareAddress.size());
        std::memcpy(row.hardwareAddress.data(), mnl_attr_get_payload(found.hardwareAddress),
                    length);
        row.hardwareLength = static_cast<std::uint8_t>(length);
    }
    return row;
}

std::optional<IpAddrRow> addrRowFromMessage(const nlmsghdr* message) {
    const auto* info = fixedHeader<ifaddrmsg>(message, RTM_NEWADDR);
    if (info == nullptr || info->ifa_family != AF_INET || info->ifa_prefixlen > 32) {
        return std::nullopt;
    }
    AddressAttributes found;
    parseAttributes<ifaddrmsg>(message, collectAddressAttribute, &found);
    // On a point-to-point link IFA_ADDRESS is the peer's address; the link's own is IFA_LOCAL.
    const nlattr* own = found.local != nullptr ? found.local : found.address;
    if (own == nullptr) {
        return std::nullopt;
    }

    IpAddrRow row;
    // mnl_attr_get_u32 reads the bytes as they lie, so the address stays in network byte order.
    row.dwAddr = mnl_attr_get_u32(own);
    row.dwIndex = info->ifa_index;
    row.dwMask = maskOf(info->ifa_prefixlen);
    row.dwBCastAddr = found.broadcast != nullptr ? mnl_attr_get_u32(found.broadcast) : 0;
    return row;
}

} // namespace lw
