#include "adapters/linux/NetlinkIpHelper.h"
#include "adapters/linux/TestNamespace.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <libmnl/libmnl.h>
#include <linux/rtnetlink.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

namespace lw {
namespace {

using test::run;
using test::TestNamespace;

std::uint32_t ipv4(const std::string& text) {
    in_addr address{};
    EXPECT_EQ(inet_pton(AF_INET, text.c_str(), &address), 1) << text;
    return address.s_addr;
}

std::uint32_t maskOf(int prefixLength) {
    return prefixLength == 0 ? 0 : htonl(~std::uint32_t{0} << (32 - prefixLength));
}

bool addressOrder(const IpAddrRow& a, const IpAddrRow& b) {
    return std::make_tuple(ntohl(a.dwAddr), a.dwIndex, ntohl(a.dwMask)) <
           std::make_tuple(ntohl(b.dwAddr), b.dwIndex, ntohl(b.dwMask));
}

// The address table as `ip -4 -o addr` prints it inside the namespace.
std::vector<IpAddrRow> addressesPerIp(const TestNamespace& ns) {
    std::vector<IpAddrRow> rows;
    std::istringstream lines(ns.output("ip -4 -o addr"));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        IpAddrRow row;
        std::string word;
        words >> row.dwIndex >> word; // "2:" "la1"
        while (words >> word) {
            if (word == "inet" && words >> word) {
                const auto slash = word.find('/');
                row.dwAddr = ipv4(word.substr(0, slash));
                row.dwMask = maskOf(std::stoi(word.substr(slash + 1)));
            } else if (word == "brd" && words >> word) {
                row.dwBCastAddr = ipv4(word);
            }
        }
        rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end(), addressOrder);
    return rows;
}

// Index and counters of every link, read from the namespace's own sysfs.
std::map<std::string, IfRow> countersPerSysfs(const TestNamespace& ns) {
    std::map<std::string, IfRow> links;
    std::istringstream lines(ns.output(
        "cd /sys/class/net && for d in *; do echo $d $(cat $d/ifindex $d/statistics/rx_bytes"
        " $d/statistics/tx_bytes $d/statistics/rx_errors $d/statistics/tx_errors"
        " $d/statistics/rx_nohandler); done"));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name;
        IfRow row;
        words >> name >> row.dwIndex >> row.dwInOctets >> row.dwOutOctets >> row.dwInErrors >>
            row.dwOutErrors >> row.dwInUnknownProtos;
        links[name] = row;
    }
    return links;
}

std::pair<IfTable, IpAddrTable> readInside(const TestNamespace& ns) {
    return ns.inside([] {
        NetlinkIpHelper backend; // its socket belongs to the namespace it was made in
        auto links = backend.readInterfaceTable();
        return std::pair{std::move(links), backend.readAddressTable()};
    });
}

class NetlinkKernelTest : public testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) {
            GTEST_SKIP() << "needs root to make network namespaces";
        }
        if (!run("command -v ping >/dev/null && ip netns list >/dev/null 2>&1")) {
            GTEST_SKIP() << "needs ip with netns support, and ping";
        }
    }
};

TEST_F(NetlinkKernelTest, TablesMatchWhatTheKernelShowsThroughSysfsAndIp) {
    TestNamespace a("a");
    TestNamespace b("b");
    ASSERT_TRUE(a.created() && b.created());
    // Fixed hardware addresses and permanent neighbours: no ARP runs, so once the pings are over
    // nothing moves a counter and both views must agree to the byte.
    const std::vector<std::pair<const TestNamespace*, std::string>> setup = {
        {&a, "link set lo up"},
        {&a, "link add la1 address 02:00:00:00:01:01 type veth peer name lb1"
             " address 02:00:00:00:01:02 netns " +
                 b.name()},
        {&a, "link add mid0 type veth peer name mid1"}, // no address, index between la1 and la2
        {&a, "link add la2 address 02:00:00:00:02:01 type veth peer name lb2"
             " address 02:00:00:00:02:02 netns " +
                 b.name()},
        {&a, "addr add 192.0.2.1/24 brd + dev la1"},
        {&a, "addr add 192.0.2.10/24 dev la1"}, // secondary, no broadcast
        {&a, "addr add 198.51.100.1/24 brd + dev la2"},
        {&b, "addr add 192.0.2.2/24 dev lb1"},
        {&b, "addr add 198.51.100.2/24 dev lb2"},
        {&a, "neigh add 192.0.2.2 lladdr 02:00:00:00:01:02 dev la1 nud permanent"},
        {&a, "neigh add 198.51.100.2 lladdr 02:00:00:00:02:02 dev la2 nud permanent"},
        {&b, "neigh add 192.0.2.1 lladdr 02:00:00:00:01:01 dev lb1 nud permanent"},
        {&b, "neigh add 198.51.100.1 lladdr 02:00:00:00:02:01 dev lb2 nud permanent"},
        {&a, "link set la1 up"},
        {&a, "link set la2 up"},
        {&a, "link set mid0 up"}, // its peer stays down: up, but no carrier
        {&b, "link set lb1 up"},
        {&b, "link set lb2 up"},
    };
    for (const auto& [ns, command] : setup) {
        ASSERT_TRUE(ns->ip(command)) << command;
    }
    const std::string exec = "ip netns exec " + a.name() + " ping -q -c ";
    ASSERT_TRUE(run(exec + "3 -i 0.2 -W 2 192.0.2.2 >/dev/null"));
    ASSERT_TRUE(run(exec + "2 -i 0.2 -W 2 198.51.100.2 >/dev/null"));
    ASSERT_TRUE(run(exec + "2 -i 0.2 -W 2 127.0.0.1 >/dev/null"));

    const auto [links, addresses] = readInside(a);
    const auto sysfs = countersPerSysfs(a);
    const auto perIp = addressesPerIp(a);

    ASSERT_EQ(sysfs.size(), 5u);
    ASSERT_LT(sysfs.at("la1").dwIndex, sysfs.at("mid0").dwIndex);
    ASSERT_LT(sysfs.at("mid0").dwIndex, sysfs.at("la2").dwIndex);
    ASSERT_GT(sysfs.at("la1").dwInOctets, 0u) << "the pings did not get through";

    const std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> typeAndStatus = {
        {"lo", {24, 5}}, {"la1", {6, 5}}, {"la2", {6, 5}}, {"mid0", {6, 2}}, {"mid1", {6, 0}}};
    std::vector<IfRow> expected;
    for (const auto& [name, row] : sysfs) {
        expected.push_back(row);
        std::tie(expected.back().dwType, expected.back().dwOperStatus) = typeAndStatus.at(name);
        // Loopback and veth pairs are links made in software: known by their names.
        expected.back().name = name;
    }
    std::sort(expected.begin(), expected.end(),
              [](const IfRow& x, const IfRow& y) { return x.dwIndex < y.dwIndex; });
    ASSERT_EQ(links.status, IpHelperStatus::Ok);
    EXPECT_EQ(links.rows, expected);

    ASSERT_EQ(addresses.status, IpHelperStatus::Ok);
    ASSERT_EQ(perIp.size(), 4u); // loopback, la1 twice, la2
    EXPECT_EQ(addresses.rows, perIp);
}

TEST_F(NetlinkKernelTest, ADumpInManyPartsGivesEveryLinkAndAddressOnce) {
    TestNamespace many("many");
    ASSERT_TRUE(many.created());
    // 240 links make a dump of several reads, each part a separate datagram.
    std::string batch;
    for (int pair = 0; pair < 120; ++pair) {
        const auto name = "m" + std::to_string(pair);
        batch += "link add " + name + "a type veth peer name " + name + "b\n";
        if (pair % 3 == 0) {
            batch +=
                "addr add 198.51.100." + std::to_string(pair / 3 + 1) + "/24 dev " + name + "a\n";
        }
    }
    ASSERT_TRUE(run("printf '" + batch + "' | ip -n " + many.name() + " -batch -"));

    const auto [links, addresses] = readInside(many);
    const auto sysfs = countersPerSysfs(many);

    ASSERT_EQ(links.status, IpHelperStatus::Ok);
    std::vector<std::uint32_t> indices;
    for (const auto& [name, row] : sysfs) {
        indices.push_back(row.dwIndex);
    }
    std::sort(indices.begin(), indices.end());
    std::vector<std::uint32_t> read;
    for (const auto& row : links.rows) {
        read.push_back(row.dwIndex);
    }
    EXPECT_EQ(read, indices);

    ASSERT_EQ(addresses.status, IpHelperStatus::Ok);
    EXPECT_EQ(addresses.rows, addressesPerIp(many));
    EXPECT_EQ(addresses.rows.size(), 40u);
}

// A host with hundreds of links without an address (one per container, say): the rows asked for
// link by link are, field by field, the rows of a full dump, across several batches of requests,
// and a link that does not exist has none.
TEST_F(NetlinkKernelTest, RowsOfTheAddressedLinksEqualAFullDumpsAmongFiveHundredOthers) {
    TestNamespace ns("rows");
    ASSERT_TRUE(ns.created());
    std::string batch = "link set lo up\n";
    for (int pair = 0; pair < 260; ++pair) {
        const auto name = "r" + std::to_string(pair);
        batch += "link add " + name + "a type veth peer name " + name + "b\n";
        // Twenty addressed links spread among them, left down so that no packet moves a counter
        // between the two reads; a few others up, for a different status.
        if (pair % 13 == 0) {
            batch +=
                "addr add 198.51.100." + std::to_string(pair / 13 + 1) + "/24 dev " + name + "a\n";
        } else if (pair % 17 == 0) {
            batch += "link set " + name + "a up\n";
        }
    }
    ASSERT_TRUE(run("printf '" + batch + "' | ip -n " + ns.name() + " -batch -"));

    const auto [rows, full, addressed] = ns.inside([] {
        NetlinkIpHelper backend;
        const auto addresses = backend.readAddressTable();
        std::vector<std::uint32_t> indices;
        for (const auto& row : addresses.rows) {
            indices.push_back(row.dwIndex);
        }
        std::sort(indices.begin(), indices.end());
        indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
        auto asked = indices;
        asked.push_back(1'000'000); // no such link
        auto rows = backend.readInterfaceRows(asked);
        return std::tuple{std::move(rows), backend.readInterfaceTable(), indices};
    });
    ASSERT_EQ(full.status, IpHelperStatus::Ok);
    ASSERT_EQ(full.rows.size(), 521u);
    ASSERT_EQ(addressed.size(), 21u); // with the loopback
    std::vector<IfRow> expected;
    for (const auto& row : full.rows) {
        if (std::binary_search(addressed.begin(), addressed.end(), row.dwIndex)) {
            expected.push_back(row);
        }
    }
    ASSERT_EQ(rows.status, IpHelperStatus::Ok);
    EXPECT_EQ(rows.rows, expected);
}

// The netlink socket goes astray (a message of another sender in its queue) while descriptors run
// out: the reads fail meanwhile, and once a socket can be had again a later read opens one and
// reads as before. A backend that could not open one at the start does the same.
TEST_F(NetlinkKernelTest, ALostSocketIsReplacedOnALaterRead) {
    using namespace std::chrono_literals;
    TestNamespace ns("reopen");
    ASSERT_TRUE(ns.created());
    ASSERT_TRUE(ns.ip("link set lo up"));
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    const auto lowestFreeDescriptor = [] {
        const int probe = fcntl(0, F_DUPFD, 0);
        close(probe);
        return probe;
    };
    // No descriptor can be had from here until allowAll.
    const auto allowNone = [&] {
        rlimit none = saved;
        none.rlim_cur = static_cast<rlim_t>(lowestFreeDescriptor());
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    };
    const auto allowAll = [&] { ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0); };

    ns.inside([&] {
        const int socketDescriptor = lowestFreeDescriptor();
        NetlinkIpHelper backend;
        ASSERT_EQ(backend.readAddressTable().status, IpHelperStatus::Ok);
        sockaddr_nl own{};
        socklen_t length = sizeof own;
        ASSERT_EQ(getsockname(socketDescriptor, reinterpret_cast<sockaddr*>(&own), &length), 0);

        // A message from another socket that answers nothing the backend asked.
        mnl_socket* stranger = mnl_socket_open(NETLINK_ROUTE);
        ASSERT_NE(stranger, nullptr);
        ASSERT_EQ(mnl_socket_bind(stranger, 0, MNL_SOCKET_AUTOPID), 0);
        std::vector<char> buffer(MNL_SOCKET_BUFFER_SIZE);
        nlmsghdr* stray = mnl_nlmsg_put_header(buffer.data());
        stray->nlmsg_type = RTM_NEWLINK;
        stray->nlmsg_seq = 12345;
        mnl_nlmsg_put_extra_header(stray, sizeof(ifinfomsg));
        sockaddr_nl to{};
        to.nl_family = AF_NETLINK;
        to.nl_pid = own.nl_pid;
        ASSERT_GT(sendto(mnl_socket_get_fd(stranger), stray, stray->nlmsg_len, 0,
                         reinterpret_cast<sockaddr*>(&to), sizeof to),
                  0);
        mnl_socket_close(stranger);

        EXPECT_EQ(backend.readAddressTable().status, IpHelperStatus::Failed) << "the stray one";
        allowNone();
        const std::array<std::uint32_t, 1> loopback{1};
        EXPECT_EQ(backend.readInterfaceRows(loopback).status, IpHelperStatus::Failed);
        allowAll();
        EXPECT_EQ(backend.readAddressTable().status, IpHelperStatus::Failed) << "waits a little";
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(backend.readAddressTable().status, IpHelperStatus::Ok);
        EXPECT_EQ(backend.readInterfaceRows(loopback).rows.size(), 1u);

        allowNone();
        NetlinkIpHelper late;
        allowAll();
        EXPECT_EQ(late.readAddressTable().status, IpHelperStatus::Unavailable);
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(late.readAddressTable().status, IpHelperStatus::Ok);
    });
}

// Links with addresses come and go in the namespace while the tables are read: each read is a whole
// table or a reported failure, never a mixture.
TEST_F(NetlinkKernelTest, ReadsDuringChurnAreWholeTablesOrFailures) {
    using namespace std::chrono_literals;
    TestNamespace ns("churn");
    ASSERT_TRUE(ns.created());
    ASSERT_TRUE(ns.ip("link set lo up"));
    // Enough standing links that a link dump takes several reads: a change between two of them is
    // what the kernel flags as an interrupted dump.
    std::string standing;
    for (int pair = 0; pair < 60; ++pair) {
        standing += "link add st" + std::to_string(pair) + "a type veth peer name st" +
                    std::to_string(pair) + "b\n";
    }
    ASSERT_TRUE(run("printf '" + standing + "' | ip -n " + ns.name() + " -batch -"));
    constexpr unsigned kSlots = 8;

    std::atomic<bool> churning{true};
    std::atomic<unsigned> rounds{0};
    std::thread churn([&] {
        // Short batches: ip works through a long one well after the writer has stopped.
        const auto end = std::chrono::steady_clock::now() + 3s;
        for (unsigned k = 0; std::chrono::steady_clock::now() < end;) {
            FILE* batch =
                popen(("ip -n " + ns.name() + " -force -batch - >/dev/null 2>&1").c_str(), "w");
            if (batch == nullptr) {
                break;
            }
            for (const unsigned stop = k + 10; k < stop; ++k) {
                const unsigned slot = k % kSlots;
                std::fprintf(batch,
                             "link add ch%ua type veth peer name ch%ub\n"
                             "addr add 203.0.113.%u/24 brd + dev ch%ua\n"
                             "link set ch%ua up\n"
                             "link del ch%ua\n",
                             slot, slot, slot + 1, slot, slot, (k + kSlots / 2) % kSlots);
            }
            pclose(batch);
            rounds += 10;
        }
        churning = false;
    });

    struct Tally {
        unsigned whole = 0;
        unsigned failed = 0;
    };
    Tally linkReads;
    Tally addressReads;
    std::uint32_t highestIndex = 0;
    ns.inside([&] {
        NetlinkIpHelper backend;
        while (churning && !HasFailure()) {
            const auto links = backend.readInterfaceTable();
            if (links.status != IpHelperStatus::Ok) {
                EXPECT_EQ(links.status, IpHelperStatus::Failed);
                EXPECT_TRUE(links.rows.empty());
                ++linkReads.failed;
            } else {
                ++linkReads.whole;
                for (std::size_t i = 0; i < links.rows.size(); ++i) {
                    const auto& row = links.rows[i];
                    EXPECT_TRUE(i == 0 || links.rows[i - 1].dwIndex < row.dwIndex);
                    EXPECT_TRUE(row.dwType == 24 || row.dwType == 6) << row.dwType;
                    EXPECT_LE(row.dwOperStatus, 5u);
                    highestIndex = std::max(highestIndex, row.dwIndex);
                }
            }

            const auto addresses = backend.readAddressTable();
            if (addresses.status != IpHelperStatus::Ok) {
                EXPECT_EQ(addresses.status, IpHelperStatus::Failed);
                EXPECT_TRUE(addresses.rows.empty());
                ++addressReads.failed;
                continue;
            }
            ++addressReads.whole;
            EXPECT_TRUE(std::is_sorted(addresses.rows.begin(), addresses.rows.end(), addressOrder));
            std::vector<std::uint32_t> addressed;
            for (const auto& row : addresses.rows) {
                addressed.push_back(row.dwIndex);
            }
            std::sort(addressed.begin(), addressed.end());
            addressed.erase(std::unique(addressed.begin(), addressed.end()), addressed.end());
            // Links that went since the address read have no row; the others have theirs.
            const auto rows = backend.readInterfaceRows(addressed);
            if (rows.status == IpHelperStatus::Ok) {
                for (const auto& row : rows.rows) {
                    EXPECT_TRUE(
                        std::binary_search(addressed.begin(), addressed.end(), row.dwIndex));
                }
            } else {
                EXPECT_EQ(rows.status, IpHelperStatus::Failed);
            }
            std::set<std::pair<std::uint32_t, std::uint32_t>> seen;
            for (const auto& row : addresses.rows) {
                EXPECT_TRUE(seen.emplace(row.dwAddr, row.dwIndex).second) << "row read twice";
                highestIndex = std::max(highestIndex, row.dwIndex);
                if (row.dwAddr == ipv4("127.0.0.1")) {
                    EXPECT_EQ(row.dwMask, maskOf(8));
                    EXPECT_EQ(row.dwBCastAddr, 0u);
                    continue;
                }
                const auto host = ntohl(row.dwAddr) & 0xFF;
                EXPECT_EQ(row.dwAddr & maskOf(24), ipv4("203.0.113.0"));
                EXPECT_TRUE(host >= 1 && host <= kSlots) << host;
                EXPECT_EQ(row.dwMask, maskOf(24));
                EXPECT_EQ(row.dwBCastAddr, ipv4("203.0.113.255"));
            }
        }
    });
    churn.join();

    // Every index read belonged to a link made before the end: the kernel numbers new links above
    // all earlier ones.
    ASSERT_TRUE(ns.ip("link add last type veth peer name lastp"));
    const auto last = countersPerSysfs(ns);
    EXPECT_LT(highestIndex, std::min(last.at("last").dwIndex, last.at("lastp").dwIndex));

    EXPECT_GT(rounds.load(), 0u);
    EXPECT_GT(linkReads.whole, 0u);
    EXPECT_GT(addressReads.whole, 0u);
    std::printf("churn: %u rounds; links %u whole, %u failed; addresses %u whole, %u failed\n",
                rounds.load(), linkReads.whole, linkReads.failed, addressReads.whole,
                addressReads.failed);
}

} // namespace
} // namespace lw
