/*
 * Tests clsAdaptors against a fake IP helper and a recording message box. The constructor reads
 * the address table and groups its rows into one slot per interface index, and the accessors
 * answer by slot number. The tests show that Count_adaptors rereads the table on every call, while
 * slot lookups read only the slots already stored. An address text asked for outside the count
 * shows a critical message and answers "", whereas T_index throws RangeError outside its 16 slots.
 * Rows must be set on the fake before a clsAdaptors is built, because its constructor performs the
 * first read.
 */
#include "adapters/clsAdaptors.h"

#include "fakes/FakeIpHelper.h"
#include "fakes/RecordingMessageBox.h"
#include "runtime/Failure.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace lw {
namespace {

using fakes::addressRow;
using fakes::ipv4;

const std::uint32_t kMask24 = ipv4(255, 255, 255, 0);
// Prompts are compared exactly, trailing space included, against what the message box recorded.
const std::string kTooLow = "Adaptor number(index) is too low ! ";
const std::string kTooBig = "Adaptor number(index) is too big ! ";

IpAddrRow rowOn(std::uint32_t ifIndex, std::uint8_t lastOctet) {
    return addressRow(ifIndex, ipv4(192, 0, 2, lastOctet), kMask24);
}

// The fakes are fixture members, so each table built in a test reads from ip and reports to box.
class clsAdaptorsTest : public ::testing::Test {
protected:
    FakeIpHelper ip;
    RecordingMessageBox box;
};

// Groups follow the table's order of first occurrence; each slot keeps its interface's first row.
struct GroupingCase {
    const char* name;
    std::vector<IpAddrRow> rows;
    // Expected T_index per slot; its size is also the expected Count_adaptors.
    std::vector<std::int32_t> slotIndices;
    std::vector<std::string> slotAddresses;

    // Makes gtest print only the case name instead of the row vectors.
    friend void PrintTo(const GroupingCase& c, std::ostream* out) { *out << c.name; }
};

class clsAdaptorsGrouping : public clsAdaptorsTest,
                            public ::testing::WithParamInterface<GroupingCase> {};

TEST_P(clsAdaptorsGrouping, OneSlotPerInterfaceInOrderOfFirstOccurrence) {
    ip.setAddresses(GetParam().rows);
    clsAdaptors table(ip, box);

    const auto& expectedIndices = GetParam().slotIndices;
    // ASSERT stops the test on a wrong count, so the loop never asks for slots past the count,
    // which would show messages and muddle the final check.
    ASSERT_EQ(table.Count_adaptors(), static_cast<std::int16_t>(expectedIndices.size()));
    for (std::size_t j = 0; j < expectedIndices.size(); ++j) {
        const auto slot = static_cast<std::int16_t>(j);
        EXPECT_EQ(table.T_index(slot), expectedIndices[j]) << "slot " << j;
        EXPECT_EQ(table.Adaptor_IP(slot), GetParam().slotAddresses[j]) << "slot " << j;
    }
    // A well-formed table, even an empty one, must show nothing.
    EXPECT_TRUE(box.shown.empty());
}

std::vector<IpAddrRow> sixteenInterfaces() {
    std::vector<IpAddrRow> rows;
    for (std::uint8_t i = 1; i <= 16; ++i) {
        rows.push_back(rowOn(100u + i, i));
    }
    return rows;
}

std::vector<std::int32_t> sixteenIndices() {
    std::vector<std::int32_t> indices;
    for (std::int32_t i = 1; i <= 16; ++i) {
        indices.push_back(100 + i);
    }
    return indices;
}

std::vector<std::string> sixteenAddresses() {
    std::vector<std::string> addresses;
    for (int i = 1; i <= 16; ++i) {
        addresses.push_back("192.0.2." + std::to_string(i));
    }
    return addresses;
}

// In IndicesSevenThreeSeven, rows 7, 3, 7 give two slots, 7 then 3; the third row adds nothing
// because 7 already has a slot, and slot 0 keeps 192.0.2.1. The generator names each instance
// after its case.
INSTANTIATE_TEST_SUITE_P(
    Tables, clsAdaptorsGrouping,
    ::testing::Values(
        GroupingCase{"Empty", {}, {}, {}},
        GroupingCase{
            "TwoAddressesOnOneInterface", {rowOn(4, 10), rowOn(4, 20)}, {4}, {"192.0.2.10"}},
        GroupingCase{"IndicesSevenThreeSeven",
                     {rowOn(7, 1), rowOn(3, 2), rowOn(7, 3)},
                     {7, 3},
                     {"192.0.2.1", "192.0.2.2"}},
        GroupingCase{"LoopbackIsAnAdapterToo",
                     {addressRow(4, ipv4(10, 0, 0, 5), kMask24),
                      addressRow(1, ipv4(127, 0, 0, 1), ipv4(255, 0, 0, 0))},
                     {4, 1},
                     {"10.0.0.5", "127.0.0.1"}},
        GroupingCase{"ExactlySixteen", sixteenInterfaces(), sixteenIndices(), sixteenAddresses()}),
    [](const auto& info) { return std::string(info.param.name); });

// A host with more than 16 addresses (secondaries, many links) must still be readable: the
// first 16 adapters are kept, not the whole table dropped.
TEST_F(clsAdaptorsTest, MoreThanSixteenRowsKeepTheFirstSixteenAdapters) {
    // Traced through the table: the row for 101 at position 1 only repeats the first interface;
    // 117 arrives after all 16 slots are filled and is dropped; the last row repeats 103. The
    // result is 16 slots, all holding their first addresses.
    std::vector<IpAddrRow> rows = sixteenInterfaces();
    rows.insert(rows.begin() + 1, rowOn(101, 200)); // second address of the first interface
    rows.push_back(rowOn(117, 17));                 // a seventeenth interface
    rows.push_back(rowOn(103, 201));
    ip.setAddresses(rows);

    clsAdaptors table(ip, box);

    EXPECT_TRUE(box.shown.empty());
    ASSERT_EQ(table.Count_adaptors(), 16);
    for (std::int16_t j = 0; j < 16; ++j) {
        EXPECT_EQ(table.T_index(j), sixteenIndices()[static_cast<std::size_t>(j)]);
        EXPECT_EQ(table.Adaptor_IP(j), sixteenAddresses()[static_cast<std::size_t>(j)]);
    }
}

TEST_F(clsAdaptorsTest, AddressTextsAreTheStoredBytesInMemoryOrder) {
    struct Case {
        std::uint32_t addr, mask, bcast;
        const char *ip, *subnet, *broadcast;
    };
    const Case cases[] = {
        {ipv4(192, 168, 0, 1), ipv4(255, 255, 255, 0), ipv4(1, 0, 0, 0), "192.168.0.1",
         "255.255.255.0", "1.0.0.0"},
        {0, 0, 0, "0.0.0.0", "0.0.0.0", "0.0.0.0"},
        {ipv4(10, 9, 200, 255), ipv4(255, 255, 128, 0), ipv4(10, 9, 255, 255), "10.9.200.255",
         "255.255.128.0", "10.9.255.255"},
    };
    for (const Case& c : cases) {
        ip.setAddresses(
            {{.dwAddr = c.addr, .dwIndex = 2, .dwMask = c.mask, .dwBCastAddr = c.bcast}});
        clsAdaptors table(ip, box);
        EXPECT_EQ(table.Adaptor_IP(0), c.ip);
        EXPECT_EQ(table.Adaptor_Subnet(0), c.subnet);
        EXPECT_EQ(table.Adaptor_BroadCast(0), c.broadcast);
    }
}

// With a count of 2, only slots 0 and 1 are valid. Indices -1 and -32768 give the too-low prompt,
// and 2, 15 and 16 the too-big prompt; 15 falls inside the 16 slots but past the count. Every
// failed lookup shows one Critical box under kApplicationTitle.
TEST_F(clsAdaptorsTest, SlotOutsideTheCountIsReportedAndAnsweredEmpty) {
    ip.setAddresses({rowOn(2, 1), rowOn(3, 2)});
    clsAdaptors table(ip, box);
    ASSERT_EQ(table.Count_adaptors(), 2);

    using Property = std::string (clsAdaptors::*)(std::int16_t);
    struct Case {
        Property property;
        std::int16_t index;
        const std::string& message;
    };
    const Case cases[] = {
        {&clsAdaptors::Adaptor_IP, -1, kTooLow},
        {&clsAdaptors::Adaptor_Subnet, -1, kTooLow},
        {&clsAdaptors::Adaptor_BroadCast, -32768, kTooLow},
        {&clsAdaptors::Adaptor_IP, 2, kTooBig},
        {&clsAdaptors::Adaptor_Subnet, 15, kTooBig},
        {&clsAdaptors::Adaptor_BroadCast, 2, kTooBig},
        {&clsAdaptors::Adaptor_IP, 16, kTooBig},
    };
    for (const Case& c : cases) {
        // Cleared per case so that each case proves exactly one message.
        box.shown.clear();
        EXPECT_EQ((table.*c.property)(c.index), "") << "index " << c.index;
        EXPECT_EQ(box.shown, (std::vector<RecordingMessageBox::Shown>{
                                 {c.message, MessageBoxService::Critical, kApplicationTitle}}))
            << "index " << c.index;
    }
    // Failed lookups leave the valid slots untouched.
    EXPECT_EQ(table.Adaptor_IP(1), "192.0.2.2");
}

// With no rows, slot 0 is already past the count of 0, so it is reported as too big rather than
// too low.
TEST_F(clsAdaptorsTest, EmptyTableHasNoSlotZero) {
    clsAdaptors table(ip, box);
    EXPECT_EQ(table.Count_adaptors(), 0);
    EXPECT_EQ(table.Adaptor_IP(0), "");
    EXPECT_EQ(box.shown, (std::vector<RecordingMessageBox::Shown>{
                             {kTooBig, MessageBoxService::Critical, kApplicationTitle}}));
}

// Reads traced: the constructor makes 1, the first count makes 2 and the second count makes 3.
// T_index and Adaptor_IP add none, because addressReads stays at 3. After the reread, slot 1 holds
// interface 4, and slot 2 is past the new count of 2 even though the first read filled it.
TEST_F(clsAdaptorsTest, EveryCountRereadsTheTable) {
    ip.setAddresses({rowOn(2, 1), rowOn(3, 2), rowOn(4, 3)});
    clsAdaptors table(ip, box);
    ASSERT_EQ(table.Count_adaptors(), 3);

    ip.setAddresses({rowOn(2, 1), rowOn(4, 3)});
    EXPECT_EQ(table.Count_adaptors(), 2);
    EXPECT_EQ(table.T_index(1), 4);
    EXPECT_EQ(table.Adaptor_IP(2), "");
    EXPECT_EQ(box.shown.at(0).prompt, kTooBig);
    EXPECT_EQ(ip.addressReads(), 3);
}

TEST_F(clsAdaptorsTest, SlotIndexOutsideTheSlotsThrows) {
    ip.setAddresses({rowOn(2, 1)});
    clsAdaptors table(ip, box);
    // The bound checked is the 16 slots, not the count, so -1, 16 and 1 << 30 all throw.
    for (const std::int32_t index1 : {-1, 16, 1 << 30}) {
        EXPECT_THROW(table.T_index(index1), RangeError) << index1;
    }
    // Inside the slots but past the count: whatever the slot holds, no check, no message.
    EXPECT_EQ(table.T_index(15), 0);
    EXPECT_TRUE(box.shown.empty());
}

// A backend that cannot read at all is reported once; a first read that merely failed (it may
// come in the middle of a rebuild) is silent, and the next count reads again.
TEST_F(clsAdaptorsTest, FirstReadIsReportedOnlyWhenTheTableCannotBeReadAtAll) {
    // NotSupported and Unavailable each show one OkOnly "ERROR reading IP Table" box; Failed shows
    // none.
    const struct {
        IpHelperStatus status;
        std::size_t messages;
    } cases[] = {
        {IpHelperStatus::NotSupported, 1},
        {IpHelperStatus::Unavailable, 1},
        {IpHelperStatus::Failed, 0},
    };
    for (const auto& c : cases) {
        FakeIpHelper failing;
        RecordingMessageBox messages;
        failing.setAddresses({rowOn(2, 1)});
        // Two failures: the constructor's read and the first Count_adaptors fail, and the second
        // Count_adaptors reads the one row.
        failing.failAddressReads(2, c.status);

        clsAdaptors table(failing, messages);

        ASSERT_EQ(messages.shown.size(), c.messages) << static_cast<int>(c.status);
        if (c.messages > 0) {
            EXPECT_EQ(messages.shown.front(),
                      (RecordingMessageBox::Shown{"ERROR reading IP Table",
                                                  MessageBoxService::OkOnly, kApplicationTitle}));
        }
        EXPECT_EQ(table.Count_adaptors(), 0); // still failing: silent
        EXPECT_EQ(table.Count_adaptors(), 1);
        // Later reads, failing or not, add no message; only the first read can report.
        EXPECT_EQ(messages.shown.size(), c.messages);
    }
}

// The launcher needs 0 from a failed read; the statistics object needs to tell it from a host
// without addresses, and the slots of the last good read must survive for it.
TEST_F(clsAdaptorsTest, FailedRereadGivesZeroButKeepsTheSlots) {
    ip.setAddresses({rowOn(2, 1), rowOn(3, 2)});
    clsAdaptors table(ip, box);

    // Both following reads fail: Count_adaptors gives 0 and tryUpdateAdaptorCount gives nullopt,
    // while slot 1 still holds index 3 from the constructor's read.
    ip.failAddressReads(2);
    EXPECT_EQ(table.Count_adaptors(), 0);
    EXPECT_EQ(table.tryUpdateAdaptorCount(), std::nullopt);
    EXPECT_EQ(table.T_index(1), 3);
    EXPECT_TRUE(box.shown.empty());

    ip.setAddresses({});
    // With the failures used up, an empty table gives 0 rather than nullopt, which is how a host
    // without addresses differs from a failed read.
    EXPECT_EQ(table.tryUpdateAdaptorCount(), std::optional<std::int16_t>(0));
}

// Every address read throws instead of returning a status.
class ThrowingIpHelper : public FakeIpHelper {
public:
    IpAddrTable readAddressTable() override { throw std::runtime_error("no table"); }
};

TEST_F(clsAdaptorsTest, ReadThatThrowsIsAFailedRead) {
    ThrowingIpHelper throwing;
    // An optional lets the object be built inside ASSERT_NO_THROW and still be used after it.
    std::optional<clsAdaptors> table;
    ASSERT_NO_THROW(table.emplace(throwing, box));
    // A throwing read is reported like an unreadable backend, not passed over silently like
    // Failed.
    EXPECT_EQ(box.shown.at(0).prompt, "ERROR reading IP Table");
    EXPECT_EQ(table->Count_adaptors(), 0);
}

} // namespace
} // namespace lw
