/*
 * Tests WinIpHelper against a scripted IP Helper whose functions are injected through
 * IpHelperCalls. ScriptedIpHelper allocates each table it hands over from GetIfTable2 and tracks
 * its return through FreeMibTable. It answers GetIfEntry2 from ifRows and serves GetIpAddrTable
 * from a per-call list of tables, so size and contents can change between calls. The tests check
 * row ordering, that every handed-over table comes back, the choice between one-by-one and
 * whole-table reads, retries on a growing address table, and how platform errors map to
 * IpHelperStatus.
 */
#include "adapters/windows/WinIpHelper.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace lw {
namespace {

// Builds the stored form, with the first octet in the lowest byte: ipv4(192, 0, 2, 1) is
// 0x010200C0.
std::uint32_t ipv4(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
    return std::uint32_t{b0} | std::uint32_t{b1} << 8 | std::uint32_t{b2} << 16 |
           std::uint32_t{b3} << 24;
}

// The default broadcast of 1 is a recognisable value, so the tests can see the stored field
// carried through unchanged.
MIB_IPADDRROW addressRow(std::uint32_t addr, std::uint32_t index, std::uint32_t mask,
                         std::uint32_t broadcast = 1) {
    MIB_IPADDRROW row{};
    row.dwAddr = addr;
    row.dwIndex = index;
    row.dwMask = mask;
    row.dwBCastAddr = broadcast;
    return row;
}

// Only the index, type, status and inbound octets are set; every other field stays zero.
MIB_IF_ROW2 interfaceRow(NET_IFINDEX index, std::uint64_t inOctets) {
    MIB_IF_ROW2 row{};
    row.InterfaceIndex = index;
    row.Type = IF_TYPE_ETHERNET_CSMACD;
    row.OperStatus = IfOperStatusUp;
    row.InOctets = inOctets;
    return row;
}

// IP Helper as the tests script it. GetIfTable2 hands over tables it allocates and keeps count of
// what comes back through FreeMibTable. GetIpAddrTable answers each call from the next table of a
// list (the last one for good), so that the table can change between the size query and the read.
class ScriptedIpHelper {
public:
    NETIO_STATUS ifResult = NO_ERROR;
    // When false, GetIfTable2 returns ifResult without setting a table pointer.
    bool ifHandsOverTable = true;
    std::vector<MIB_IF_ROW2> ifRows;

    std::vector<std::vector<MIB_IPADDRROW>> addressTables;
    std::optional<ULONG> sizeQueryResult; // instead of the platform's answer
    // When set, this answers every call that passes a buffer, in place of the scripted table.
    std::optional<ULONG> readResult;
    DWORD extraEntriesClaimed = 0; // a read that counts rows it did not write

    std::optional<NETIO_STATUS> entryResult; // instead of looking the index up in ifRows
    // Holds the index of every GetIfEntry2 call in call order, including calls that fail.
    std::vector<NET_IFINDEX> entriesAsked;

    // Counts size queries and reads alike; its value before the increment chooses which table
    // answers.
    int addressCalls = 0;
    int tablesHandedOver = 0;
    // Counts frees of pointers that are not currently live, such as a double free or a pointer
    // never handed over.
    int strayFrees = 0;

    int tablesOutstanding() const { return static_cast<int>(live_.size()); }

    // The lambdas capture this, so the ScriptedIpHelper must outlive the backend built from these
    // calls; the BOOL argument of GetIpAddrTable is dropped.
    IpHelperCalls calls() {
        IpHelperCalls calls;
        calls.getIfTable2 = [this](PMIB_IF_TABLE2* table) { return getIfTable2(table); };
        calls.freeMibTable = [this](PVOID memory) { freeMibTable(memory); };
        calls.getIfEntry2 = [this](PMIB_IF_ROW2 row) { return getIfEntry2(row); };
        calls.getIpAddrTable = [this](PMIB_IPADDRTABLE table, PULONG size, BOOL) {
            return getIpAddrTable(table, size);
        };
        return calls;
    }

private:
    // The pointer is cleared first, so a call that hands nothing over never leaves a stale value
    // in the caller's variable.
    NETIO_STATUS getIfTable2(PMIB_IF_TABLE2* table) {
        *table = nullptr;
        if (ifHandsOverTable) {
            // The header up to Table plus the rows, with room for at least one row, so that an
            // empty table still gets its own storage.
            const std::size_t bytes = offsetof(MIB_IF_TABLE2, Table) +
                                      std::max<std::size_t>(ifRows.size(), 1) * sizeof(MIB_IF_ROW2);
            // The size is rounded up to whole 8-byte words, for example 13 bytes to 2 words. A
            // word buffer keeps the struct aligned, and moving an inner vector when live_ grows
            // keeps its buffer, so the pointers already handed over stay valid.
            auto& storage = live_.emplace_back((bytes + 7) / 8);
            *table = reinterpret_cast<PMIB_IF_TABLE2>(storage.data());
            (*table)->NumEntries = static_cast<ULONG>(ifRows.size());
            std::copy(ifRows.begin(), ifRows.end(), (*table)->Table);
            ++tablesHandedOver;
        }
        // The result is returned even after a table was handed over, which lets a failing call
        // still pass a table that the backend must free.
        return ifResult;
    }

    NETIO_STATUS getIfEntry2(PMIB_IF_ROW2 row) {
        entriesAsked.push_back(row->InterfaceIndex);
        // An override answers every call, so in a failing case the first index asked already
        // fails.
        if (entryResult) {
            return *entryResult;
        }
        const auto found = std::find_if(ifRows.begin(), ifRows.end(), [&](const auto& r) {
            return r.InterfaceIndex == row->InterfaceIndex;
        });
        // An index that is not in ifRows answers ERROR_FILE_NOT_FOUND; the tests treat this as an
        // interface that went away meanwhile.
        if (found == ifRows.end()) {
            return ERROR_FILE_NOT_FOUND;
        }
        *row = *found;
        return NO_ERROR;
    }

    // Tables are matched by their data pointer; a pointer that is unknown or already freed is
    // counted instead of being erased.
    void freeMibTable(PVOID memory) {
        const auto found = std::find_if(live_.begin(), live_.end(),
                                        [&](const auto& s) { return s.data() == memory; });
        if (found == live_.end()) {
            ++strayFrees;
            return;
        }
        live_.erase(found);
    }

    ULONG getIpAddrTable(PMIB_IPADDRTABLE table, PULONG size) {
        // The call number is taken before the overrides are checked, so every call moves the
        // script forward.
        const auto call = static_cast<std::size_t>(addressCalls++);
        const bool sizeQuery = table == nullptr;
        if (sizeQuery && sizeQueryResult) {
            return *sizeQueryResult;
        }
        if (!sizeQuery && readResult) {
            return *readResult;
        }
        // Calls past the end of the list reuse its last table. When addressTables is empty and no
        // override answers, at() throws.
        const auto& rows = addressTables.at(std::min(call, addressTables.size() - 1));
        const auto needed = static_cast<ULONG>(offsetof(MIB_IPADDRTABLE, table) +
                                               rows.size() * sizeof(MIB_IPADDRROW));
        // A size query, or a buffer that is too small, gets the needed size and
        // ERROR_INSUFFICIENT_BUFFER, as the platform answers.
        if (sizeQuery || *size < needed) {
            *size = needed;
            return ERROR_INSUFFICIENT_BUFFER;
        }
        // extraEntriesClaimed raises the count beyond the rows actually written, so the backend
        // must check the count against the buffer's size.
        table->dwNumEntries = static_cast<DWORD>(rows.size()) + extraEntriesClaimed;
        std::copy(rows.begin(), rows.end(), table->table);
        return NO_ERROR;
    }

    // Holds one buffer per table handed over and not yet freed.
    std::vector<std::vector<std::uint64_t>> live_;
};

TEST(WinIpHelperTest, InterfaceRowsComeInIndexOrderAndTheTableGoesBack) {
    ScriptedIpHelper platform;
    // The rows are given as 7, 2, 5 so that index order differs from the platform's order.
    platform.ifRows = {interfaceRow(7, 700), interfaceRow(2, 200), interfaceRow(5, 500)};
    WinIpHelper backend(platform.calls());

    const auto table = backend.readInterfaceTable();

    ASSERT_EQ(table.status, IpHelperStatus::Ok);
    ASSERT_EQ(table.rows.size(), 3u);
    EXPECT_EQ(table.rows[0].dwIndex, 2u);
    EXPECT_EQ(table.rows[0].dwInOctets, 200u);
    EXPECT_EQ(table.rows[1].dwIndex, 5u);
    EXPECT_EQ(table.rows[2].dwIndex, 7u);
    EXPECT_EQ(table.rows[2].dwInOctets, 700u);
    // One table was handed over and it came back, with no stray frees.
    EXPECT_EQ(platform.tablesHandedOver, 1);
    EXPECT_EQ(platform.tablesOutstanding(), 0);
    EXPECT_EQ(platform.strayFrees, 0);
}

TEST(WinIpHelperTest, AFailedInterfaceReadGivesNoRowsAndLeaksNoTable) {
    const struct {
        NETIO_STATUS result;
        bool handsOverTable;
        IpHelperStatus status;
    } cases[] = {
        {ERROR_NOT_SUPPORTED, false, IpHelperStatus::NotSupported},
        {ERROR_NOT_ENOUGH_MEMORY, false, IpHelperStatus::Failed},
        {ERROR_NOT_ENOUGH_MEMORY, true, IpHelperStatus::Failed}, // a table despite the failure
        {NO_ERROR, false, IpHelperStatus::Failed},               // success without a table
    };
    // Each case starts with fresh platform and backend objects, so no counts carry over between
    // cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "result " << c.result << ", table " << c.handsOverTable);
        ScriptedIpHelper platform;
        platform.ifResult = c.result;
        platform.ifHandsOverTable = c.handsOverTable;
        platform.ifRows = {interfaceRow(1, 10)};
        WinIpHelper backend(platform.calls());

        const auto table = backend.readInterfaceTable();

        EXPECT_EQ(table.status, c.status);
        EXPECT_TRUE(table.rows.empty());
        EXPECT_EQ(platform.tablesOutstanding(), 0);
        EXPECT_EQ(platform.strayFrees, 0);
    }
}

// The first read takes the whole table and so learns its size; from then on interfaces few beside
// it are asked for one by one, and many are read with the table.
TEST(WinIpHelperTest, AsksOneByOneOnlyWhereTheAskedAreFewBesideTheTable) {
    const struct {
        std::vector<std::uint32_t> asked;
        bool oneByOne;
    } cases[] = {{{2, 4}, true}, {{1, 2, 3, 4}, false}};
    // There are 12 interfaces. In both cases the first read takes the whole table. After that, the
    // second read asks two indices one by one and four indices with a second table, which is what
    // the counts below expect.
    for (const auto& c : cases) {
        ScriptedIpHelper platform;
        for (NET_IFINDEX index = 1; index <= 12; ++index) {
            platform.ifRows.push_back(interfaceRow(index, 100 * index));
        }
        WinIpHelper backend(platform.calls());
        for (int read = 0; read < 2; ++read) {
            const auto table = backend.readInterfaceRows(c.asked);
            ASSERT_EQ(table.status, IpHelperStatus::Ok);
            ASSERT_EQ(table.rows.size(), c.asked.size());
            // Each row carries 100 inbound octets per index, so the last row's count shows it is
            // the row of the last index asked.
            EXPECT_EQ(table.rows.back().dwInOctets, 100u * c.asked.back());
        }
        EXPECT_EQ(platform.tablesHandedOver, c.oneByOne ? 1 : 2);
        EXPECT_EQ(platform.entriesAsked.size(), c.oneByOne ? c.asked.size() : 0u);
    }
}

// One GetIfEntry2 per interface asked for and no whole table; one that went meanwhile has no row,
// any other failure fails the read.
TEST(WinIpHelperTest, RowsOfSomeInterfacesAreAskedOneByOne) {
    const struct {
        std::optional<NETIO_STATUS> result;
        IpHelperStatus status;
        std::vector<NET_IFINDEX> rows;
    } cases[] = {
        {std::nullopt, IpHelperStatus::Ok, {2, 7}},
        {ERROR_NOT_SUPPORTED, IpHelperStatus::NotSupported, {}},
        {ERROR_INVALID_PARAMETER, IpHelperStatus::Failed, {}},
    };
    for (const auto& c : cases) {
        ScriptedIpHelper platform;
        platform.ifRows = {interfaceRow(7, 700), interfaceRow(2, 200), interfaceRow(5, 500)};
        for (NET_IFINDEX index = 10; index < 20; ++index) {
            platform.ifRows.push_back(interfaceRow(index, 0)); // a table large beside three
        }
        platform.entryResult = c.result;
        WinIpHelper backend(platform.calls());
        // This first whole-table read lets the backend learn that the table holds 13 interfaces.
        ASSERT_EQ(backend.readInterfaceTable().rows.size(), 13u);

        // Index 4 is not in ifRows, so it answers ERROR_FILE_NOT_FOUND and has no row; that puts
        // the row of 7 at position 1.
        const std::vector<std::uint32_t> asked{2, 4, 7}; // 4 is gone
        const auto table = backend.readInterfaceRows(asked);

        EXPECT_EQ(table.status, c.status);
        std::vector<NET_IFINDEX> rows;
        for (const auto& row : table.rows) {
            rows.push_back(row.dwIndex);
        }
        EXPECT_EQ(rows, c.rows);
        if (c.status == IpHelperStatus::Ok) {
            EXPECT_EQ(table.rows[1].dwInOctets, 700u);
            EXPECT_EQ(platform.entriesAsked, (std::vector<NET_IFINDEX>{2, 4, 7}));
        }
        // Only the first read's table was handed over; the partial reads took none.
        EXPECT_EQ(platform.tablesHandedOver, 1); // the first read's, no other
    }
}

// The rows must be sorted by their address as a number with the first octet most significant, and
// each stored broadcast, 0 included, must pass through as it was.
TEST(WinIpHelperTest, AddressRowsComeInNumericOrderWithTheStoredBroadcastField) {
    const auto mask24 = ipv4(255, 255, 255, 0);
    ScriptedIpHelper platform;
    // Compared as stored (little-endian) words, 2.0.0.1 would come before 1.0.0.2 and 10.0.0.1
    // before 9.0.0.1.
    platform.addressTables = {{
        addressRow(ipv4(2, 0, 0, 1), 4, mask24),
        addressRow(ipv4(192, 0, 2, 10), 3, mask24, 0),
        addressRow(ipv4(10, 0, 0, 1), 5, ipv4(255, 0, 0, 0), ipv4(10, 255, 255, 255)),
        addressRow(ipv4(1, 0, 0, 2), 4, mask24),
        addressRow(ipv4(9, 0, 0, 1), 6, mask24),
        addressRow(ipv4(192, 0, 2, 1), 3, mask24),
    }};
    WinIpHelper backend(platform.calls());

    const auto table = backend.readAddressTable();

    ASSERT_EQ(table.status, IpHelperStatus::Ok);
    const std::vector<IpAddrRow> expected = {
        {ipv4(1, 0, 0, 2), 4, mask24, 1},
        {ipv4(2, 0, 0, 1), 4, mask24, 1},
        {ipv4(9, 0, 0, 1), 6, mask24, 1},
        {ipv4(10, 0, 0, 1), 5, ipv4(255, 0, 0, 0), ipv4(10, 255, 255, 255)},
        {ipv4(192, 0, 2, 1), 3, mask24, 1},
        {ipv4(192, 0, 2, 10), 3, mask24, 0},
    };
    EXPECT_EQ(table.rows, expected);
}

TEST(WinIpHelperTest, AnAddressTableThatGrowsBetweenSizeQueryAndReadIsAskedAgain) {
    const auto mask = ipv4(255, 255, 255, 0);
    const std::vector<MIB_IPADDRROW> before = {addressRow(ipv4(192, 0, 2, 1), 3, mask)};
    auto after = before;
    after.push_back(addressRow(ipv4(198, 51, 100, 1), 4, mask));
    ScriptedIpHelper platform;
    // Call 0 (the size query) sizes the buffer for one row, then call 1 (the read) finds two rows
    // and answers insufficient buffer; calls 2 and 3 query the size and read again, which makes 4.
    platform.addressTables = {before, after}; // grown by the read, and from then on
    WinIpHelper backend(platform.calls());

    const auto table = backend.readAddressTable();

    ASSERT_EQ(table.status, IpHelperStatus::Ok);
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[1].dwAddr, ipv4(198, 51, 100, 1));
    EXPECT_EQ(platform.addressCalls, 4);
}

TEST(WinIpHelperTest, AnAddressTableThatKeepsGrowingFailsAfterBoundedAttempts) {
    ScriptedIpHelper platform;
    std::vector<MIB_IPADDRROW> rows;
    // Each scripted table has one more row than the one before, so every read finds its buffer too
    // small; the list is longer than the attempts use.
    for (std::uint8_t n = 1; n <= 2 * WinIpHelper::kAddressTableAttempts + 1; ++n) {
        rows.push_back(addressRow(ipv4(203, 0, 113, n), n, ipv4(255, 255, 255, 0)));
        platform.addressTables.push_back(rows);
    }
    WinIpHelper backend(platform.calls());

    const auto table = backend.readAddressTable();

    EXPECT_EQ(table.status, IpHelperStatus::Failed);
    EXPECT_TRUE(table.rows.empty());
    // Each attempt is one size query and one read, so the backend gives up after that many pairs.
    EXPECT_EQ(platform.addressCalls, 2 * WinIpHelper::kAddressTableAttempts);
}

TEST(WinIpHelperTest, AFailedAddressReadGivesNoRows) {
    struct Case {
        const char* what;
        std::optional<ULONG> sizeQueryResult;
        std::optional<ULONG> readResult;
        DWORD extraEntriesClaimed;
        IpHelperStatus status;
    };
    const Case cases[] = {
        {"size query not supported", ERROR_NOT_SUPPORTED, {}, 0, IpHelperStatus::NotSupported},
        {"size query fails", ERROR_INVALID_PARAMETER, {}, 0, IpHelperStatus::Failed},
        {"read not supported", {}, ERROR_NOT_SUPPORTED, 0, IpHelperStatus::NotSupported},
        {"read fails", {}, ERROR_NOT_ENOUGH_MEMORY, 0, IpHelperStatus::Failed},
        // A count past the buffer's end would have the rows read from memory that is not theirs.
        {"count past the buffer", {}, {}, 1000, IpHelperStatus::Failed},
    };
    // Each case starts from one valid table and breaks a single step of the read.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedIpHelper platform;
        platform.addressTables = {{addressRow(ipv4(192, 0, 2, 1), 3, ipv4(255, 255, 255, 0))}};
        platform.sizeQueryResult = c.sizeQueryResult;
        platform.readResult = c.readResult;
        platform.extraEntriesClaimed = c.extraEntriesClaimed;
        WinIpHelper backend(platform.calls());

        const auto table = backend.readAddressTable();

        EXPECT_EQ(table.status, c.status);
        EXPECT_TRUE(table.rows.empty());
    }
}

// An empty table still needs its header's size, so both the size query and the read succeed, with
// zero rows.
TEST(WinIpHelperTest, AnEmptyAddressTableIsAnEmptyTableNotAFailure) {
    ScriptedIpHelper platform;
    platform.addressTables = {{}};
    WinIpHelper backend(platform.calls());

    const auto table = backend.readAddressTable();

    EXPECT_EQ(table.status, IpHelperStatus::Ok);
    EXPECT_TRUE(table.rows.empty());
}

} // namespace
} // namespace lw
