/*
 * Tests how single rtnetlink messages become rows: ifRowFromLink turns an RTM_NEWLINK into an
 * IfRow, and addrRowFromMessage turns an RTM_NEWADDR into an address row. Each test builds a
 * message with test::NetlinkMessage, takes its bytes and hands the converter the header from
 * test::header. SysClassNet creates a temporary directory that a WirelessProbe reads in place of
 * the system one, so wireless results depend only on entries the test creates. Tables cover
 * interface type, operational status, counter blocks, identity and masks. The cut-off tests retry
 * every truncated length of a message.
 */
#include "adapters/linux/LinkMessage.h"

#include "adapters/linux/NetlinkMessage.h"
#include "adapters/linux/WirelessProbe.h"

#include <arpa/inet.h>
#include <array>
#include <filesystem>
#include <gtest/gtest.h>
#include <linux/if.h>
#include <linux/if_addr.h>
#include <linux/if_arp.h>
#include <linux/if_link.h>
#include <linux/rtnetlink.h>
#include <optional>
#include <ostream>
#include <stdlib.h>
#include <sys/socket.h>
#include <vector>

namespace lw {
namespace {

using test::header;
using test::NetlinkMessage;

// Flags of an administratively up link; kUpRunning adds IFF_RUNNING, which the status and counter
// tests expect to yield status 5.
constexpr unsigned kUp = IFF_UP | IFF_BROADCAST;
constexpr unsigned kUpRunning = kUp | IFF_RUNNING;

// Builds an RTM_NEWLINK with no attributes from the given index, ARPHRD type and IFF flags;
// callers append attributes afterwards.
NetlinkMessage linkMessage(int index, unsigned short arphrd, unsigned flags) {
    ifinfomsg info{};
    info.ifi_family = AF_UNSPEC;
    info.ifi_type = arphrd;
    info.ifi_index = index;
    info.ifi_flags = flags;
    return NetlinkMessage(RTM_NEWLINK, info);
}

// The casts narrow to ifaddrmsg's one-byte family and prefix fields, so a prefix above 255 would
// wrap.
NetlinkMessage addressMessage(int family, unsigned prefixLength, unsigned index,
                              unsigned char flags = 0) {
    ifaddrmsg info{};
    info.ifa_family = static_cast<unsigned char>(family);
    info.ifa_prefixlen = static_cast<unsigned char>(prefixLength);
    info.ifa_flags = flags;
    info.ifa_index = index;
    return NetlinkMessage(RTM_NEWADDR, info);
}

// Parses IPv4 text into the network-byte-order value s_addr holds; a parse failure is reported but
// returns 0 and the test goes on.
std::uint32_t ipv4(const char* text) {
    in_addr address{};
    EXPECT_EQ(inet_pton(AF_INET, text, &address), 1) << text;
    return address.s_addr;
}

// A directory standing in for /sys/class/net, removed with the fixture.
class SysClassNet {
public:
    // mkdtemp rewrites the trailing Xs in place, which is why pattern is a mutable string;
    // class-net is created inside the new root_.
    SysClassNet() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lw-net-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
        classNet_ = root_ / "class-net";
        std::filesystem::create_directory(classNet_);
    }
    // Removing root_ removes class-net and every entry added under it as well.
    ~SysClassNet() { std::filesystem::remove_all(root_); }
    // Copying is disabled so that two objects never remove the same directory.
    SysClassNet(const SysClassNet&) = delete;
    SysClassNet& operator=(const SysClassNet&) = delete;

    // Creates class-net/link/entry together with the link's directory when it does not exist yet.
    void addEntry(const std::string& link, const std::string& entry) const {
        std::filesystem::create_directories(classNet_ / link / entry);
    }
    const std::filesystem::path& root() const { return root_; }
    const std::filesystem::path& classNet() const { return classNet_; }

private:
    std::filesystem::path root_;
    std::filesystem::path classNet_;
};

// --- Interface type ---------------------------------------------------------------------------

struct TypeCase {
    const char* label;
    unsigned short arphrd;
    const char* sysfsEntry; // made under the link's sysfs directory, or null
    std::uint32_t expected;
};

void PrintTo(const TypeCase& c, std::ostream* out) {
    *out << c.label;
}

class LinkType : public testing::TestWithParam<TypeCase> {};

// Names the link link0 and optionally adds one sysfs entry for it, then checks the index and type
// ifRowFromLink reports.
TEST_P(LinkType, MapsTheHardwareTypeToTheIanaType) {
    const auto& param = GetParam();
    SysClassNet sys;
    if (param.sysfsEntry != nullptr) {
        sys.addEntry("link0", param.sysfsEntry);
    }
    // The probe looks only under the temporary class-net, so just the entry this row makes can
    // mark the link wireless.
    WirelessProbe probe(sys.classNet());
    const auto bytes =
        linkMessage(7, param.arphrd, kUpRunning).putString(IFLA_IFNAME, "link0").bytes();

    const auto row = ifRowFromLink(header(bytes), probe);

    ASSERT_TRUE(row);
    EXPECT_EQ(row->dwIndex, 7u);
    EXPECT_EQ(row->dwType, param.expected);
}

// An Ethernet link with a wireless or phy80211 entry gives 71, while an unrelated entry leaves 6.
// The same wireless entry on an ARPHRD_NONE link changes nothing. Every tunnel kind here gives
// 131, and Infiniband and radiotap both give 1.
INSTANTIATE_TEST_SUITE_P(
    Table, LinkType,
    testing::Values(
        TypeCase{"Ethernet", ARPHRD_ETHER, nullptr, 6},
        TypeCase{"WirelessExtensions", ARPHRD_ETHER, "wireless", 71},
        TypeCase{"Cfg80211", ARPHRD_ETHER, "phy80211", 71},
        TypeCase{"UnrelatedSysfsEntry", ARPHRD_ETHER, "device", 6},
        TypeCase{"Loopback", ARPHRD_LOOPBACK, nullptr, 24},
        TypeCase{"Ppp", ARPHRD_PPP, nullptr, 23}, TypeCase{"Slip", ARPHRD_SLIP, nullptr, 28},
        TypeCase{"Cslip", ARPHRD_CSLIP, nullptr, 28}, TypeCase{"Slip6", ARPHRD_SLIP6, nullptr, 28},
        TypeCase{"Cslip6", ARPHRD_CSLIP6, nullptr, 28},
        TypeCase{"TokenRing", ARPHRD_IEEE802_TR, nullptr, 9},
        TypeCase{"Fddi", ARPHRD_FDDI, nullptr, 15}, TypeCase{"NoHeader", ARPHRD_NONE, nullptr, 131},
        TypeCase{"NoHeaderWithWirelessEntry", ARPHRD_NONE, "wireless", 131},
        TypeCase{"IpIp", ARPHRD_TUNNEL, nullptr, 131},
        TypeCase{"Ip6Ip6", ARPHRD_TUNNEL6, nullptr, 131}, TypeCase{"Sit", ARPHRD_SIT, nullptr, 131},
        TypeCase{"Gre", ARPHRD_IPGRE, nullptr, 131},
        TypeCase{"Ip6Gre", ARPHRD_IP6GRE, nullptr, 131},
        TypeCase{"Infiniband", ARPHRD_INFINIBAND, nullptr, 1},
        TypeCase{"Ieee80211Radiotap", ARPHRD_IEEE80211_RADIOTAP, nullptr, 1}),
    [](const auto& info) { return std::string(info.param.label); });

// --- Operational status -------------------------------------------------------------------------

struct StatusCase {
    const char* label;
    unsigned flags;
    std::optional<std::uint8_t> operState; // none: the message carries no IFLA_OPERSTATE
    std::uint32_t expected;
};

void PrintTo(const StatusCase& c, std::ostream* out) {
    *out << c.label;
}

class LinkStatus : public testing::TestWithParam<StatusCase> {};

// Builds an Ethernet link with the row's flags and, when given, a one-byte IFLA_OPERSTATE, then
// checks only dwOperStatus.
TEST_P(LinkStatus, MapsFlagsAndOperationalStateToTheStatusScale) {
    const auto& param = GetParam();
    WirelessProbe probe;
    auto message = linkMessage(3, ARPHRD_ETHER, param.flags);
    if (param.operState) {
        message.put(IFLA_OPERSTATE, *param.operState);
    }
    const auto bytes = message.bytes();

    const auto row = ifRowFromLink(header(bytes), probe);

    ASSERT_TRUE(row);
    EXPECT_EQ(row->dwOperStatus, param.expected);
}

// Without IFF_UP the status is 0 whatever the state. With IF_OPER_UNKNOWN or no state, IFF_RUNNING
// decides between 5 and 1. DOWN and LOWERLAYERDOWN give 2 even while running, and TESTING gives 1
// while running.
INSTANTIATE_TEST_SUITE_P(
    Table, LinkStatus,
    testing::Values(StatusCase{"AdminDownThoughUp", IFF_BROADCAST, IF_OPER_UP, 0},
                    StatusCase{"AdminDownRunning", IFF_BROADCAST | IFF_RUNNING, IF_OPER_UNKNOWN, 0},
                    StatusCase{"NotPresent", kUp, IF_OPER_NOTPRESENT, 0},
                    StatusCase{"Up", kUpRunning, IF_OPER_UP, 5},
                    StatusCase{"UnknownRunning", kUpRunning, IF_OPER_UNKNOWN, 5},
                    StatusCase{"UnknownNotRunning", kUp, IF_OPER_UNKNOWN, 1},
                    StatusCase{"Dormant", kUp, IF_OPER_DORMANT, 3},
                    StatusCase{"Down", kUp, IF_OPER_DOWN, 2},
                    StatusCase{"DownThoughRunning", kUpRunning, IF_OPER_DOWN, 2},
                    StatusCase{"LowerLayerDown", kUp, IF_OPER_LOWERLAYERDOWN, 2},
                    StatusCase{"Testing", kUpRunning, IF_OPER_TESTING, 1},
                    StatusCase{"NoStateRunning", kUpRunning, std::nullopt, 5},
                    StatusCase{"NoStateNotRunning", kUp, std::nullopt, 1}),
    [](const auto& info) { return std::string(info.param.label); });

// --- Counters -----------------------------------------------------------------------------------

rtnl_link_stats64 stats64(std::uint64_t rxBytes, std::uint64_t txBytes, std::uint64_t rxErrors,
                          std::uint64_t txErrors, std::uint64_t noHandler) {
    // Zero-initialised, so any counter not set below reads as 0.
    rtnl_link_stats64 stats{};
    stats.rx_bytes = rxBytes;
    stats.tx_bytes = txBytes;
    stats.rx_errors = rxErrors;
    stats.tx_errors = txErrors;
    stats.rx_nohandler = noHandler;
    stats.rx_packets = 99; // fields the row does not carry must not leak into it
    stats.rx_dropped = 98;
    return stats;
}

// In the test rx_bytes is 0xFFFF'FFFF, which checks that 32-bit values are widened without sign
// extension.
rtnl_link_stats stats32(std::uint32_t rxBytes, std::uint32_t txBytes, std::uint32_t rxErrors,
                        std::uint32_t txErrors, std::uint32_t noHandler) {
    rtnl_link_stats stats{};
    stats.rx_bytes = rxBytes;
    stats.tx_bytes = txBytes;
    stats.rx_errors = rxErrors;
    stats.tx_errors = txErrors;
    stats.rx_nohandler = noHandler;
    return stats;
}

// An IfRow with only the five counters set; the test adds the index, type, status and physical
// flag that every case shares.
IfRow counters(std::uint64_t in, std::uint64_t out, std::uint64_t inErrors, std::uint64_t outErrors,
               std::uint64_t unknownProtos) {
    IfRow row;
    row.dwInOctets = in;
    row.dwOutOctets = out;
    row.dwInErrors = inErrors;
    row.dwOutErrors = outErrors;
    row.dwInUnknownProtos = unknownProtos;
    return row;
}

TEST(LinkCounters, TakeTheRightBlockWholeOrNotAtAll) {
    constexpr std::uint64_t kBig = 5'000'000'123; // beyond 2^32
    // rx_bytes, tx_bytes, rx_errors and rx_nohandler all need more than 32 bits here, so any
    // truncation to 32 bits would show.
    const auto big = stats64(kBig, (1ULL << 40) + 7, (1ULL << 32) + 1, 3, (1ULL << 33));
    const auto small = stats32(0xFFFF'FFFF, 2, 3, 4, 5);
    // Before rx_nohandler existed (kernels before 4.6) the block ended where it now begins.
    const std::size_t withoutNoHandler = offsetof(rtnl_link_stats64, rx_nohandler);
    // The expected result for this cut is the 32-bit values, because the block then lacks a
    // counter the row needs.
    const std::size_t tooShort = offsetof(rtnl_link_stats64, tx_errors); // no tx_errors

    struct Case {
        const char* label;
        std::size_t stats64Size; // 0: no IFLA_STATS64
        bool withStats32;
        IfRow expected;
    };
    // A 64-bit block cut before rx_nohandler is still used, with the unknown-protocol count at 0.
    // The one cut before tx_errors is dropped whole in favour of the 32-bit block.
    const Case cases[] = {
        {"64-bit counters beyond 2^32", sizeof big, false,
         counters(kBig, (1ULL << 40) + 7, (1ULL << 32) + 1, 3, 1ULL << 33)},
        {"64-bit block preferred over the 32-bit one", sizeof big, true,
         counters(kBig, (1ULL << 40) + 7, (1ULL << 32) + 1, 3, 1ULL << 33)},
        {"32-bit block when there is no 64-bit one, not sign-extended", 0, true,
         counters(0xFFFF'FFFF, 2, 3, 4, 5)},
        {"64-bit block of an older kernel", withoutNoHandler, true,
         counters(kBig, (1ULL << 40) + 7, (1ULL << 32) + 1, 3, 0)},
        {"64-bit block too short for the counters falls back", tooShort, true,
         counters(0xFFFF'FFFF, 2, 3, 4, 5)},
        {"no counters at all", 0, false, counters(0, 0, 0, 0, 0)},
    };
    WirelessProbe probe;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto message = linkMessage(2, ARPHRD_ETHER, kUpRunning);
        if (c.stats64Size != 0) {
            // Puts only the first stats64Size bytes of big, imitating a kernel whose block is
            // shorter.
            message.put(IFLA_STATS64, &big, c.stats64Size);
        }
        if (c.withStats32) {
            message.put(IFLA_STATS, small);
        }
        const auto bytes = message.bytes();

        const auto row = ifRowFromLink(header(bytes), probe);

        ASSERT_TRUE(row);
        // The fields every case shares are set here, so the whole row, physical flag included, is
        // compared in one check.
        auto expected = c.expected;
        expected.dwIndex = 2;
        expected.dwType = 6;
        expected.dwOperStatus = 5;
        expected.physical = true;
        EXPECT_EQ(*row, expected);
    }
}

// --- Identity ------------------------------------------------------------------------------------

TEST(LinkIdentity, HardwareAddressOfAPhysicalLinkElseTheName) {
    struct Case {
        const char* label;
        unsigned short arphrd;
        const char* name;
        std::vector<std::uint8_t> address; // IFLA_ADDRESS, none when empty
        bool softwareKind;                 // IFLA_LINKINFO present
        const char* identity;
        bool physical;
    };
    // The identity is hw- plus the lowercase hex address only for a physical link with a non-zero
    // address. A bridge with IFLA_LINKINFO, loopback, a tun without address and an all-zero
    // address all use name- plus the interface name.
    const Case cases[] = {
        {"ethernet",
         ARPHRD_ETHER,
         "enp3s0",
         {0x02, 0x00, 0x5e, 0x10, 0xab, 0xff},
         false,
         "hw-02-00-5e-10-ab-ff",
         true},
        // A bridge or a veth takes its port's address, or a new one as ports come and go.
        {"bridge", ARPHRD_ETHER, "docker0", {0x02, 0x42, 0, 0, 0, 1}, true, "name-docker0", false},
        {"loopback", ARPHRD_LOOPBACK, "lo", {0, 0, 0, 0, 0, 0}, false, "name-lo", false},
        {"tun without address", ARPHRD_NONE, "tun0", {}, true, "name-tun0", false},
        {"all-zero address", ARPHRD_ETHER, "eth9", {0, 0, 0, 0, 0, 0}, false, "name-eth9", true},
    };
    // Nothing exists at this path, so the probe finds no wireless entry for any case.
    WirelessProbe probe("/nonexistent");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto message = linkMessage(5, c.arphrd, kUpRunning).putString(IFLA_IFNAME, c.name);
        if (!c.address.empty()) {
            message.put(IFLA_ADDRESS, c.address.data(), c.address.size());
        }
        if (c.softwareKind) {
            // A four-byte zero payload is enough; the rows show that the attribute's mere presence
            // makes the link non-physical.
            message.put(IFLA_LINKINFO, std::uint32_t{0});
        }
        const auto bytes = message.bytes();
        const auto row = ifRowFromLink(header(bytes), probe);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->name, c.name);
        EXPECT_EQ(row->physical, c.physical);
        EXPECT_EQ(adaptorIdentity(*row), c.identity);
    }
}

// --- Messages that are not links, and cut-off messages -------------------------------------------

TEST(LinkMessage, OtherMessagesGiveNoRow) {
    WirelessProbe probe;
    ifinfomsg info{};
    info.ifi_index = 4;
    // RTM_DELLINK, an address message, and link messages with index 0 or a negative index are each
    // expected to give no row.
    const auto deleted = NetlinkMessage(RTM_DELLINK, info).bytes();
    const auto address = addressMessage(AF_INET, 24, 4).put(IFA_LOCAL, ipv4("192.0.2.1")).bytes();
    const auto noIndex = linkMessage(0, ARPHRD_ETHER, kUp).bytes();
    const auto negativeIndex = linkMessage(-3, ARPHRD_ETHER, kUp).bytes();

    for (const auto* bytes : {&deleted, &address, &noIndex, &negativeIndex}) {
        EXPECT_FALSE(ifRowFromLink(header(*bytes), probe));
    }
}

TEST(LinkMessage, ACutOffMessageNeverYieldsForeignBytes) {
    SysClassNet sys;
    sys.addEntry("wlan0", "phy80211");
    WirelessProbe probe(sys.classNet());
    // The message holds every attribute the row reads: the name, which has a phy80211 entry, the
    // operational state and the 64-bit counters.
    const auto message = linkMessage(9, ARPHRD_ETHER, kUpRunning)
                             .putString(IFLA_IFNAME, "wlan0")
                             .put(IFLA_OPERSTATE, std::uint8_t{IF_OPER_UP})
                             .put(IFLA_STATS64, stats64(1ULL << 35, 2, 3, 4, 5));
    // The uncut message gives type 71, the baseline against which the cut copies are judged.
    const auto whole = message.bytes();
    const auto full = ifRowFromLink(header(whole), probe);
    ASSERT_TRUE(full);
    ASSERT_EQ(full->dwType, 71u);

    // Every cut from a bare netlink header up to one byte short of the whole message. Whatever is
    // cut away must read as absent, never as whatever lies behind the message.
    for (std::size_t length = sizeof(nlmsghdr); length < message.length(); ++length) {
        SCOPED_TRACE(length);
        const auto bytes = message.cutAt(length);
        const auto row = ifRowFromLink(header(bytes), probe);
        // A cut inside the ifinfomsg leaves no complete link header and so no row; every later cut
        // only loses trailing attributes.
        if (length < NLMSG_HDRLEN + sizeof(ifinfomsg)) {
            EXPECT_FALSE(row);
            continue;
        }
        ASSERT_TRUE(row);
        EXPECT_EQ(row->dwIndex, 9u);
        // The type may fall back to 6 once the name is cut away, but to nothing else.
        EXPECT_TRUE(row->dwType == 6 || row->dwType == 71);
        EXPECT_TRUE(row->dwOperStatus == 5); // UP|RUNNING, whether the state is there or not
        // Counters come out either whole or 0, never as a partial value read past the cut.
        EXPECT_TRUE(row->dwInOctets == 0 || row->dwInOctets == full->dwInOctets);
        EXPECT_TRUE(row->dwInUnknownProtos == 0 || row->dwInUnknownProtos == 5);
    }
}

// --- Address rows -------------------------------------------------------------------------------

struct AddressCase {
    const char* label;
    int family;
    unsigned prefixLength;
    const char* local;                               // IFA_LOCAL, or null
    const char* address;                             // IFA_ADDRESS, or null
    const char* broadcast;                           // IFA_BROADCAST, or null
    std::optional<std::array<std::uint8_t, 4>> mask; // none: no row expected
    const char* expectedAddress;
    const char* expectedBroadcast;
};

void PrintTo(const AddressCase& c, std::ostream* out) {
    *out << c.label;
}

class AddressMessage : public testing::TestWithParam<AddressCase> {};

// Builds an address message for index 12 with whichever of IFA_LOCAL, IFA_ADDRESS and
// IFA_BROADCAST the row gives. A row with no mask expects no result at all.
TEST_P(AddressMessage, GivesTheRowInNetworkByteOrder) {
    const auto& param = GetParam();
    auto message = addressMessage(param.family, param.prefixLength, 12);
    if (param.local != nullptr) {
        message.put(IFA_LOCAL, ipv4(param.local));
    }
    if (param.address != nullptr) {
        message.put(IFA_ADDRESS, ipv4(param.address));
    }
    if (param.broadcast != nullptr) {
        message.put(IFA_BROADCAST, ipv4(param.broadcast));
    }
    const auto bytes = message.bytes();

    const auto row = addrRowFromMessage(header(bytes));

    if (!param.mask) {
        EXPECT_FALSE(row);
        return;
    }
    ASSERT_TRUE(row);
    EXPECT_EQ(row->dwIndex, 12u);
    EXPECT_EQ(row->dwAddr, ipv4(param.expectedAddress));
    // A missing broadcast is expected to read as 0.
    EXPECT_EQ(row->dwBCastAddr, param.expectedBroadcast ? ipv4(param.expectedBroadcast) : 0u);
    // Copying the mask out byte by byte compares it independently of host byte order. For example,
    // /19 is 8+8+3 bits, so the third octet is 128+64+32 = 224.
    std::array<std::uint8_t, 4> mask{};
    std::memcpy(mask.data(), &row->dwMask, sizeof mask); // first octet first in memory
    EXPECT_EQ(mask, *param.mask);
}

using Mask = std::array<std::uint8_t, 4>;

// IFA_LOCAL wins over IFA_ADDRESS, which on a point-to-point link holds the peer; IFA_ADDRESS is
// used only when IFA_LOCAL is absent. A prefix above 32, no address, or a family other than
// AF_INET gives no row.
INSTANTIATE_TEST_SUITE_P(
    Table, AddressMessage,
    testing::Values(AddressCase{"LocalAndBroadcast", AF_INET, 24, "192.0.2.1", "192.0.2.1",
                                "192.0.2.255", Mask{255, 255, 255, 0}, "192.0.2.1", "192.0.2.255"},
                    AddressCase{"PointToPointTakesLocalNotPeer", AF_INET, 32, "198.51.100.1",
                                "198.51.100.9", nullptr, Mask{255, 255, 255, 255}, "198.51.100.1",
                                nullptr},
                    AddressCase{"AddressWhenNoLocal", AF_INET, 8, nullptr, "203.0.113.5", nullptr,
                                Mask{255, 0, 0, 0}, "203.0.113.5", nullptr},
                    AddressCase{"PrefixZero", AF_INET, 0, "192.0.2.7", nullptr, nullptr,
                                Mask{0, 0, 0, 0}, "192.0.2.7", nullptr},
                    AddressCase{"PrefixNineteen", AF_INET, 19, "192.0.2.7", nullptr, nullptr,
                                Mask{255, 255, 224, 0}, "192.0.2.7", nullptr},
                    AddressCase{"PrefixThirtyOne", AF_INET, 31, "192.0.2.7", nullptr, nullptr,
                                Mask{255, 255, 255, 254}, "192.0.2.7", nullptr},
                    AddressCase{"PrefixBeyondThirtyTwo", AF_INET, 33, "192.0.2.7", nullptr, nullptr,
                                std::nullopt, nullptr, nullptr},
                    AddressCase{"NoAddressAtAll", AF_INET, 24, nullptr, nullptr, "192.0.2.255",
                                std::nullopt, nullptr, nullptr},
                    AddressCase{"NotIpv4", AF_INET6, 24, "192.0.2.1", nullptr, nullptr,
                                std::nullopt, nullptr, nullptr}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(AddressMessageShape, SecondaryAddressesAndShortAttributes) {
    // The IFA_F_SECONDARY flag does not stop a row from being made.
    const auto secondary =
        addressMessage(AF_INET, 24, 5, IFA_F_SECONDARY).put(IFA_LOCAL, ipv4("192.0.2.10")).bytes();
    const auto row = addrRowFromMessage(header(secondary));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->dwAddr, ipv4("192.0.2.10"));

    // A two-byte IFA_LOCAL cannot be an address: the full IFA_ADDRESS is taken instead.
    const std::uint16_t half = 0xC000;
    // The two-byte IFA_BROADCAST is ignored as well, so the broadcast reads 0 rather than a
    // padded-out half value.
    const auto shortLocal = addressMessage(AF_INET, 24, 5)
                                .put(IFA_LOCAL, half)
                                .put(IFA_ADDRESS, ipv4("192.0.2.20"))
                                .put(IFA_BROADCAST, half)
                                .bytes();
    const auto fallback = addrRowFromMessage(header(shortLocal));
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->dwAddr, ipv4("192.0.2.20"));
    EXPECT_EQ(fallback->dwBCastAddr, 0u);

    // An RTM_NEWLINK is not an address message and gives no row.
    const auto link = linkMessage(5, ARPHRD_ETHER, kUp).bytes();
    EXPECT_FALSE(addrRowFromMessage(header(link)));
}

TEST(AddressMessageShape, ACutOffMessageNeverYieldsForeignBytes) {
    // IFA_ADDRESS and IFA_LOCAL carry the same address, so the expected address holds whichever of
    // them survives a cut.
    const auto message = addressMessage(AF_INET, 24, 3)
                             .put(IFA_ADDRESS, ipv4("192.0.2.1"))
                             .put(IFA_LOCAL, ipv4("192.0.2.1"))
                             .put(IFA_BROADCAST, ipv4("192.0.2.255"));
    for (std::size_t length = sizeof(nlmsghdr); length < message.length(); ++length) {
        SCOPED_TRACE(length);
        const auto bytes = message.cutAt(length);
        const auto row = addrRowFromMessage(header(bytes));
        // Short cuts may give no row; any row that is given must hold only values taken from the
        // message.
        if (row) {
            EXPECT_EQ(row->dwAddr, ipv4("192.0.2.1"));
            EXPECT_TRUE(row->dwBCastAddr == 0 || row->dwBCastAddr == ipv4("192.0.2.255"));
        }
    }
}

} // namespace
} // namespace lw
