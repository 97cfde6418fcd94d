// The backend on the real IP Helper (Wine's here), inside a network namespace that
// wine-netns-test.sh makes, compared with what the kernel showed through sysfs and `ip -4 -o addr`
// right before. Asserts only what Windows itself would give for the same links.
#include "adapters/windows/WinIpHelper.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace lw {
namespace {

// A stored (network order) value and the same value with its first octet most significant: the
// one is the other with its bytes reversed.
std::uint32_t swapBytes(std::uint32_t value) {
    return (value & 255) << 24 | (value >> 8 & 255) << 16 | (value >> 16 & 255) << 8 | value >> 24;
}

std::uint32_t ipv4(const std::string& text) {
    std::istringstream in(text);
    std::uint32_t firstOctetFirst = 0;
    for (int octet = 0; octet < 4; ++octet) {
        unsigned part = 0;
        char dot = '.';
        if (octet > 0) {
            in >> dot;
        }
        in >> part;
        EXPECT_TRUE(in && dot == '.' && part <= 255) << text;
        firstOctetFirst = firstOctetFirst << 8 | part;
    }
    return swapBytes(firstOctetFirst);
}

std::uint32_t maskOf(int prefixLength) {
    return swapBytes(prefixLength == 0 ? 0 : ~std::uint32_t{0} << (32 - prefixLength));
}

// What the kernel showed: "link NAME INDEX RX TX RXERR TXERR" from sysfs, "addr " before each
// line of `ip -4 -o addr`, and "gone NAME INDEX" for each link deleted since the last look.
struct Snapshot {
    std::map<std::string, IfRow> links;
    std::map<std::uint32_t, std::string> gone;
    std::vector<IpAddrRow> addresses; // broadcast left 0: Windows does not store one
};

Snapshot readSnapshot(const std::string& path) {
    Snapshot snapshot;
    std::ifstream file(path);
    EXPECT_TRUE(file) << "cannot open " << path;
    for (std::string line; std::getline(file, line);) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "link") {
            std::string name;
            IfRow row;
            words >> name >> row.dwIndex >> row.dwInOctets >> row.dwOutOctets >> row.dwInErrors >>
                row.dwOutErrors;
            EXPECT_TRUE(words) << line;
            snapshot.links[name] = row;
        } else if (kind == "gone") {
            std::string name;
            std::uint32_t index = 0;
            words >> name >> index;
            EXPECT_TRUE(words) << line;
            snapshot.gone[index] = name;
        } else if (kind == "addr") {
            IpAddrRow row;
            std::string word;
            words >> row.dwIndex >> word; // "3:" "la1"
            while (words >> word) {
                if (word == "inet" && words >> word) {
                    const auto slash = word.find('/');
                    row.dwAddr = ipv4(word.substr(0, slash));
                    row.dwMask = maskOf(std::stoi(word.substr(slash + 1)));
                }
            }
            snapshot.addresses.push_back(row);
        }
    }
    return snapshot;
}

bool addressOrder(const IpAddrRow& a, const IpAddrRow& b) {
    return std::make_tuple(swapBytes(a.dwAddr), a.dwIndex, swapBytes(a.dwMask)) <
           std::make_tuple(swapBytes(b.dwAddr), b.dwIndex, swapBytes(b.dwMask));
}

// Type and operational status of the links the script makes, as Windows reports such links. A
// status left open is one Wine shows differently from Windows: a link that is up without a
// carrier shows as up, and no Windows adapter is ever administratively down in Wine.
struct Expectation {
    std::uint32_t type;
    std::optional<std::uint32_t> status;
};
const std::map<std::string, Expectation> kLinks = {
    {"lo", {24, 5}},
    {"la1", {6, 5}},
    {"la2", {6, 5}},
    {"la3", {6, 5}},
    {"mid0", {6, std::nullopt}},
    {"mid1", {6, std::nullopt}},
};

TEST(WinIpHelperRealApiTest, TablesMatchWhatTheKernelShowed) {
    const char* path = std::getenv("LINEWARDEN_TABLE_SNAPSHOT");
    if (path == nullptr) {
        GTEST_SKIP() << "runs inside the namespace that wine-netns-test.sh makes";
    }
    const Snapshot kernel = readSnapshot(path);
    ASSERT_FALSE(kernel.links.empty());
    ASSERT_TRUE(kernel.links.contains("la1"));
    const IfRow& la1 = kernel.links.at("la1");
    ASSERT_GT(la1.dwInOctets, 0u) << "the pings did not get through";
    ASSERT_NE(la1.dwInOctets, la1.dwOutOctets) << "no traffic told the directions apart";

    WinIpHelper backend;
    const IfTable links = backend.readInterfaceTable();
    const IpAddrTable addresses = backend.readAddressTable();

    ASSERT_EQ(links.status, IpHelperStatus::Ok);
    std::map<std::uint32_t, std::string> names;
    for (const auto& [name, row] : kernel.links) {
        names[row.dwIndex] = name;
    }
    std::vector<IfRow> present; // the rows of links the kernel still has
    for (const IfRow& read : links.rows) {
        if (kernel.gone.contains(read.dwIndex)) {
            // Windows too keeps a removed adapter listed for a while, but never as up.
            EXPECT_NE(read.dwOperStatus, 5u) << kernel.gone.at(read.dwIndex) << " went away";
        } else {
            present.push_back(read);
        }
    }
    ASSERT_EQ(present.size(), names.size());
    for (std::size_t i = 0; i < present.size(); ++i) {
        const IfRow& read = present[i];
        ASSERT_TRUE(names.contains(read.dwIndex)) << "index " << read.dwIndex << " is no link";
        const std::string& name = names.at(read.dwIndex);
        SCOPED_TRACE(name);
        ASSERT_TRUE(kLinks.contains(name)) << "a link the script does not make";
        const auto& want = kLinks.at(name);
        IfRow row = kernel.links.at(name);
        row.dwType = want.type;
        row.dwOperStatus = want.status.value_or(read.dwOperStatus);
        row.dwInUnknownProtos = read.dwInUnknownProtos; // Wine counts none
        // Wine names its adapters and tells physical from virtual links in its own way (it takes
        // a veth for hardware); what the identity is made of is checked on captured rows. Here it
        // must only name the adapter somehow.
        EXPECT_FALSE(adaptorIdentity(read).empty());
        row.name = read.name;
        row.hardwareAddress = read.hardwareAddress;
        row.hardwareLength = read.hardwareLength;
        row.physical = read.physical;
        EXPECT_EQ(read, row);
    }

    ASSERT_EQ(addresses.status, IpHelperStatus::Ok);
    std::vector<IpAddrRow> wanted = kernel.addresses;
    std::sort(wanted.begin(), wanted.end(), addressOrder);
    std::vector<IpAddrRow> read = addresses.rows;
    for (auto& row : read) {
        row.dwBCastAddr = 0; // Windows stores no broadcast address in this field
    }
    EXPECT_EQ(read, wanted);
}

} // namespace
} // namespace lw
