#include "adapters/linux/NetlinkIpHelper.h"

#include <algorithm>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace lw {
namespace {

// The namespace the tests run in: whatever its links are, it has a loopback link.
TEST(NetlinkIpHelper, ReadsBothTablesOfItsOwnNamespaceRepeatedly) {
    NetlinkIpHelper backend;
    for (int round = 0; round < 3; ++round) {
        const auto links = backend.readInterfaceTable();
        ASSERT_EQ(links.status, IpHelperStatus::Ok);
        ASSERT_FALSE(links.rows.empty());
        EXPECT_TRUE(std::adjacent_find(links.rows.begin(), links.rows.end(),
                                       [](const IfRow& a, const IfRow& b) {
                                           return a.dwIndex >= b.dwIndex;
                                       }) == links.rows.end());
        EXPECT_TRUE(std::any_of(links.rows.begin(), links.rows.end(),
                                [](const IfRow& row) { return row.dwType == 24; }));

        const auto addresses = backend.readAddressTable();
        ASSERT_EQ(addresses.status, IpHelperStatus::Ok);
        EXPECT_TRUE(std::is_sorted(addresses.rows.begin(), addresses.rows.end(),
                                   [](const IpAddrRow& a, const IpAddrRow& b) {
                                       return ntohl(a.dwAddr) < ntohl(b.dwAddr);
                                   }));
    }
}

TEST(NetlinkIpHelper, WithoutASocketEveryReadIsUnavailableAndEmpty) {
    // One made while descriptors are to be had, first: the sanitizers' runtime needs descriptors
    // of its own the first time it checks an object of a class.
    NetlinkIpHelper working;
    ASSERT_EQ(working.readInterfaceTable().status, IpHelperStatus::Ok);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit none = saved;
    none.rlim_cur = 0; // no descriptor can be opened: the socket cannot be made
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    NetlinkIpHelper backend;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);

    for (int round = 0; round < 2; ++round) {
        const auto links = backend.readInterfaceTable();
        EXPECT_EQ(links.status, IpHelperStatus::Unavailable);
        EXPECT_TRUE(links.rows.empty());
        const auto addresses = backend.readAddressTable();
        EXPECT_EQ(addresses.status, IpHelperStatus::Unavailable);
        EXPECT_TRUE(addresses.rows.empty());
    }
    EXPECT_EQ(working.readAddressTable().status, IpHelperStatus::Ok) << "one backend upset another";
}

} // namespace
} // namespace lw
