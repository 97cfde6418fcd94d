// The message conversion on dumps the kernel really sent (tests/adapters/linux/captured, made by
// capture.sh there): a loopback, veth links up and down, and a bridge over an enslaved port, with
// every attribute the kernel puts in, nested ones included. What each row must say comes from
// sysfs and ip at the moment of the capture, not from the conversion.
#include "adapters/linux/LinkMessage.h"
#include "adapters/linux/WirelessProbe.h"

#include <arpa/inet.h>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <libmnl/libmnl.h>
#include <linux/if_link.h>
#include <linux/rtnetlink.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace lw {
namespace {

const std::string kCaptured = LINEWARDEN_CAPTURED_DIR;

// One message a line, in hex. Each message gets a block of exactly its length, so that
// AddressSanitizer reports a read past its end.
std::vector<std::vector<unsigned char>> readMessages(const std::string& file) {
    std::ifstream in(kCaptured + "/" + file);
    EXPECT_TRUE(in) << file;
    std::vector<std::vector<unsigned char>> messages;
    std::string line;
    while (std::getline(in, line)) {
        std::vector<unsigned char> bytes;
        for (std::size_t i = 0; i + 1 < line.size(); i += 2) {
            bytes.push_back(static_cast<unsigned char>(std::stoi(line.substr(i, 2), nullptr, 16)));
        }
        messages.push_back(std::move(bytes));
    }
    return messages;
}

const nlmsghdr* header(const std::vector<unsigned char>& bytes) {
    return reinterpret_cast<const nlmsghdr*>(bytes.data());
}

std::string linkName(const nlmsghdr* message) {
    std::string name;
    mnl_attr_parse(
        message, sizeof(ifinfomsg),
        [](const nlattr* attribute, void* data) {
            if (mnl_attr_get_type(attribute) == IFLA_IFNAME) {
                *static_cast<std::string*>(data) = mnl_attr_get_str(attribute);
            }
            return MNL_CB_OK;
        },
        &name);
    return name;
}

struct ExpectedLink {
    std::uint32_t index = 0;
    std::uint64_t rxBytes = 0, txBytes = 0, rxErrors = 0, txErrors = 0, noHandler = 0;
};

struct ExpectedAddress {
    std::uint32_t index = 0;
    std::string address; // dotted quad
    int prefix = 0;
    std::string broadcast; // 0.0.0.0 when none
};

struct Expected {
    std::map<std::string, ExpectedLink> links; // by name
    std::vector<ExpectedAddress> addresses;
};

Expected readExpected() {
    std::ifstream in(kCaptured + "/expected.txt");
    EXPECT_TRUE(in);
    Expected expected;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "link") {
            ExpectedLink link;
            std::string name, operState;
            fields >> link.index >> name >> operState >> link.rxBytes >> link.txBytes >>
                link.rxErrors >> link.txErrors >> link.noHandler;
            expected.links[name] = link;
        } else if (kind == "addr") {
            ExpectedAddress address;
            std::string cidr;
            fields >> address.index >> cidr >> address.broadcast;
            address.address = cidr.substr(0, cidr.find('/'));
            address.prefix = std::stoi(cidr.substr(cidr.find('/') + 1));
            expected.addresses.push_back(address);
        }
    }
    return expected;
}

std::uint32_t ipv4(const std::string& text) {
    in_addr address{};
    EXPECT_EQ(inet_pton(AF_INET, text.c_str(), &address), 1) << text;
    return address.s_addr;
}

TEST(CapturedDump, EveryLinkReadsAsSysfsSawIt) {
    struct Kind {
        std::uint32_t type;
        std::uint32_t status;
    };
    // cap2 and its peer were never brought up; a bridge is an Ethernet link to the kernel.
    const std::map<std::string, Kind> kinds = {
        {"lo", {IfType::Loopback, OperStatus::Operational}},
        {"cap0", {IfType::Ethernet, OperStatus::Operational}},
        {"capbr0", {IfType::Ethernet, OperStatus::Operational}},
        {"cap1", {IfType::Ethernet, OperStatus::Operational}},
        {"cap2", {IfType::Ethernet, OperStatus::NotOperational}},
        {"cap2-p", {IfType::Ethernet, OperStatus::NotOperational}},
    };
    const Expected expected = readExpected();
    WirelessProbe noWirelessLinks(kCaptured); // no link's folder there
    const auto messages = readMessages("links.hex");
    ASSERT_EQ(messages.size(), kinds.size());
    for (const auto& bytes : messages) {
        const std::string name = linkName(header(bytes));
        SCOPED_TRACE(name);
        ASSERT_TRUE(kinds.count(name) && expected.links.count(name));
        const auto row = ifRowFromLink(header(bytes), noWirelessLinks);
        ASSERT_TRUE(row);
        const ExpectedLink& link = expected.links.at(name);
        EXPECT_EQ(row->dwIndex, link.index);
        EXPECT_EQ(row->dwType, kinds.at(name).type);
        EXPECT_EQ(row->dwOperStatus, kinds.at(name).status);
        EXPECT_EQ(row->dwInOctets, link.rxBytes);
        EXPECT_EQ(row->dwOutOctets, link.txBytes);
        EXPECT_EQ(row->dwInErrors, link.rxErrors);
        EXPECT_EQ(row->dwOutErrors, link.txErrors);
        EXPECT_EQ(row->dwInUnknownProtos, link.noHandler);
    }
}

TEST(CapturedDump, EveryAddressReadsAsIpSawIt) {
    const Expected expected = readExpected();
    const auto messages = readMessages("addresses.hex");
    ASSERT_EQ(messages.size(), expected.addresses.size());
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const ExpectedAddress& address = expected.addresses[i];
        SCOPED_TRACE(address.address);
        const auto row = addrRowFromMessage(header(messages[i]));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->dwIndex, address.index);
        EXPECT_EQ(row->dwAddr, ipv4(address.address));
        EXPECT_EQ(ntohl(row->dwMask), address.prefix == 0 ? 0u : ~0u << (32 - address.prefix));
        EXPECT_EQ(row->dwBCastAddr, ipv4(address.broadcast));
    }
}

} // namespace
} // namespace lw
