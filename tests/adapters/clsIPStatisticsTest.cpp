/*
 * Tests clsIPStatistics, which numbers the adapters that have addresses from 1 to Found_Adaptors
 * and joins each one with its interface-table row. After setChoose_Adaptor, the accessors give the
 * chosen adapter's address texts, type and status names, and 64-bit counters. Update_Adaptors_Stat
 * rereads both tables, and a failed reread keeps the previous snapshot. A number above the count
 * calls the handler from onAdaptorError with 1, and a number below 1 shows a message and becomes
 * 1. Either path may destroy the object without a later touch of freed memory.
 */
#include "adapters/clsIPStatistics.h"

#include "fakes/FakeIpHelper.h"
#include "fakes/RecordingMessageBox.h"
#include "fakes/TraceVariable.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace lw {
namespace {

using fakes::addressRow;
using fakes::ethernetRow;
using fakes::ipv4;

const std::uint32_t kMask24 = ipv4(255, 255, 255, 0);

// Type 24 and status 5 read as "Loopback" and "Operational" in StatusAndTypeTexts; both octet
// counters are 700.
IfRow loopbackRow(std::uint32_t ifIndex) {
    return {
        .dwIndex = ifIndex, .dwType = 24, .dwOperStatus = 5, .dwInOctets = 700, .dwOutOctets = 700};
}

IpAddrRow loopbackAddress(std::uint32_t ifIndex) {
    return addressRow(ifIndex, ipv4(127, 0, 0, 1), ipv4(255, 0, 0, 0));
}

class clsIPStatisticsTest : public ::testing::Test {
protected:
    // lo(1), two address-less links ifb0(2) and ifb1(3), eth0(4); addresses on lo and eth0.
    // The address table lists eth0's 10.x address before lo's 127.x one.
    void SetUp() override {
        // ethernetRow takes the index, then the received and sent octets: interface 4 later reads
        // 5000 in and 6000 out. Interfaces 2 and 3 have no address, so they get no number.
        ip.setInterfaces({loopbackRow(1), ethernetRow(2, 11, 12), ethernetRow(3, 13, 14),
                          ethernetRow(4, 5000, 6000)});
        ip.setAddresses({addressRow(4, ipv4(10, 0, 0, 5), kMask24), loopbackAddress(1)});
    }

    // Held in a unique_ptr so that tests can release the object from inside its own callbacks; the
    // fixture's tables must be set first because the constructor reads them.
    std::unique_ptr<clsIPStatistics> makeStats() {
        return std::make_unique<clsIPStatistics>(ip, box);
    }

    FakeIpHelper ip;
    RecordingMessageBox box;
};

// Numbering the whole interface table would give number 2 to ifb0 and never show eth0.
TEST_F(clsIPStatisticsTest, NumbersReachTheAdaptersWithAddressesInInterfaceOrder) {
    auto stats = makeStats();
    ASSERT_EQ(stats->Found_Adaptors(), 2);

    stats->setChoose_Adaptor(1);
    EXPECT_EQ(stats->Local_IP(), "127.0.0.1");
    EXPECT_EQ(stats->Interface_Type(), "Loopback");
    EXPECT_EQ(stats->BytesRecieved(), 700);

    stats->setChoose_Adaptor(2);
    EXPECT_EQ(stats->Local_IP(), "10.0.0.5");
    EXPECT_EQ(stats->Subnet(), "255.255.255.0");
    EXPECT_EQ(stats->BroadcastAddr(), "10.0.0.255");
    EXPECT_EQ(stats->Interface_Type(), "Ethernet");
    EXPECT_EQ(stats->OperationStatus(), "Operational");
    EXPECT_EQ(stats->BytesRecieved(), 5000);
    EXPECT_EQ(stats->BytesSends(), 6000);
    EXPECT_TRUE(box.shown.empty());
}

TEST_F(clsIPStatisticsTest, AdapterMissingFromTheInterfaceTableIsACleanRecord) {
    ip.setAddresses({addressRow(4, ipv4(10, 0, 0, 5), kMask24), loopbackAddress(1),
                     addressRow(9, ipv4(198, 51, 100, 7), kMask24)});
    auto stats = makeStats();
    ASSERT_EQ(stats->Found_Adaptors(), 3);

    stats->setChoose_Adaptor(3);
    // Without an interface row, even the address texts come back empty, not just the counters.
    EXPECT_EQ(stats->Local_IP(), "");
    EXPECT_EQ(stats->Subnet(), "");
    EXPECT_EQ(stats->BroadcastAddr(), "");
    EXPECT_EQ(stats->BytesRecieved(), 0);
    EXPECT_EQ(stats->UnknowProtocolsRvc(), 0);
    // Never assigned: NULs, which trimming spaces leaves alone.
    EXPECT_EQ(stats->Interface_Type(), std::string(15, '\0'));
    EXPECT_EQ(stats->OperationStatus(), std::string(20, '\0'));

    // Going back to a matched adapter gives its full record again.
    stats->setChoose_Adaptor(2);
    EXPECT_EQ(stats->Local_IP(), "10.0.0.5");
}

// 32-bit counters wrap within seconds on a fast link and read negative from 2^31.
TEST_F(clsIPStatisticsTest, CountersAreWholeSixtyFourBitValues) {
    ip.setInterfaces({{.dwIndex = 1,
                       .dwType = 6,
                       .dwOperStatus = 5,
                       .dwInOctets = 3'000'000'000,
                       .dwOutOctets = 5'000'000'000'000,
                       .dwInErrors = 4'294'967'296,
                       .dwOutErrors = 2'147'483'648,
                       .dwInUnknownProtos = 4'294'967'295}});
    ip.setAddresses({addressRow(1, ipv4(192, 0, 2, 1), kMask24)});
    auto stats = makeStats();
    stats->setChoose_Adaptor(1);

    EXPECT_EQ(stats->BytesRecieved(), 3'000'000'000);
    EXPECT_EQ(stats->BytesSends(), 5'000'000'000'000);
    EXPECT_EQ(stats->ErrorPacketsRcv(), 4'294'967'296);
    EXPECT_EQ(stats->ErrorPacketsSnd(), 2'147'483'648);
    EXPECT_EQ(stats->UnknowProtocolsRvc(), 4'294'967'295);

    // An adapter reset sets the counters back; they read as they are.
    ip.setInterfaces({ethernetRow(1, 10, 20)});
    // The refresh takes the new counters as they stand, with no clamping and no deltas;
    // ethernetRow leaves the error counters at 0.
    stats->Update_Adaptors_Stat();
    EXPECT_EQ(stats->BytesRecieved(), 10);
    EXPECT_EQ(stats->BytesSends(), 20);
    EXPECT_EQ(stats->ErrorPacketsRcv(), 0);
}

// A refresh that cannot read a table would otherwise zero the counters, and the sampler would
// take the drop and the jump back as traffic.
TEST_F(clsIPStatisticsTest, FailedRefreshKeepsTheSnapshot) {
    // SetUp is called again in each pass to restore both tables before a fresh object is built.
    for (const bool interfaceReadFails : {true, false}) {
        SCOPED_TRACE(interfaceReadFails ? "interface read fails" : "address read fails");
        SetUp();
        auto stats = makeStats();
        stats->setChoose_Adaptor(2);

        // New tables that would change the record if applied, proving that the failed refresh
        // applied neither of them.
        ip.setInterfaces({ethernetRow(4, 9999, 9999)});
        ip.setAddresses({});
        if (interfaceReadFails) {
            // Exactly one read fails, so the other table reads normally in the same refresh.
            ip.failInterfaceReads(1);
        } else {
            ip.failAddressReads(1);
        }
        // The failure passed over is traced, one line for the one read.
        setTraceVariable("1");
        ::testing::internal::CaptureStderr();
        stats->Update_Adaptors_Stat();
        const std::string traced = ::testing::internal::GetCapturedStderr();
        setTraceVariable(nullptr);
        // The wording differs by table: an interface failure keeps the last statistics, and an
        // address failure defers to the next read.
        EXPECT_EQ(traced, std::string("lineWarden lw.adapters: ") +
                              (interfaceReadFails ? "interface" : "address") +
                              " table read failed (failed)" +
                              (interfaceReadFails ? "; the statistics of the last read stay\n"
                                                  : "; the next read tries again\n"));

        EXPECT_EQ(stats->Found_Adaptors(), 2);
        EXPECT_EQ(stats->Local_IP(), "10.0.0.5");
        EXPECT_EQ(stats->BytesRecieved(), 5000);
        EXPECT_EQ(stats->BytesSends(), 6000);
        EXPECT_TRUE(box.shown.empty());

        // The failures are used up, so this refresh applies the empty address table and the count
        // falls to 0.
        stats->Update_Adaptors_Stat();
        EXPECT_EQ(stats->Found_Adaptors(), 0);
    }
}

TEST_F(clsIPStatisticsTest, StatusAndTypeTexts) {
    struct Case {
        std::uint32_t code;
        const char* text;
    };
    // Status codes 0 to 5 have names, and any other code, 0xFFFFFFFF included, reads as "?".
    const Case statuses[] = {{0, "Not operational"},
                             {1, "Unreachable"},
                             {2, "Disconnected"},
                             {3, "Connecting"},
                             {4, "Connected"},
                             {5, "Operational"},
                             {6, "?"},
                             {0xFFFFFFFF, "?"}};
    // Only the listed type codes have names; 71, 0 and 131 read as "?".
    const Case types[] = {{1, "Other"}, {6, "Ethernet"},  {9, "Tokenring"}, {15, "FDDI"},
                          {23, "PPP"},  {24, "Loopback"}, {28, "Slip"},     {71, "?"},
                          {0, "?"},     {131, "?"}};
    ip.setAddresses({addressRow(1, ipv4(192, 0, 2, 1), kMask24)});
    for (const Case& status : statuses) {
        ip.setInterfaces({{.dwIndex = 1, .dwType = 6, .dwOperStatus = status.code}});
        // A fresh object per case, because the interface row is read in the constructor and in
        // refreshes.
        auto stats = makeStats();
        stats->setChoose_Adaptor(1);
        EXPECT_EQ(stats->OperationStatus(), status.text) << "status " << status.code;
    }
    for (const Case& type : types) {
        ip.setInterfaces({{.dwIndex = 1, .dwType = type.code, .dwOperStatus = 5}});
        auto stats = makeStats();
        stats->setChoose_Adaptor(1);
        EXPECT_EQ(stats->Interface_Type(), type.text) << "type " << type.code;
    }
}

TEST_F(clsIPStatisticsTest, ChoosingAnAdapterNumber) {
    auto stats = makeStats();
    std::vector<std::int16_t> errors;
    stats->onAdaptorError(
        [&errors](std::int16_t ErrorDiscription) { errors.push_back(ErrorDiscription); });

    // Before the first write: number 0, no record.
    EXPECT_EQ(stats->Choose_Adaptor(), 0);
    EXPECT_EQ(stats->Local_IP(), "");
    EXPECT_EQ(stats->BytesRecieved(), 0);
    EXPECT_EQ(stats->Interface_Type(), "");

    stats->setChoose_Adaptor(2); // equal to Found_Adaptors: accepted
    EXPECT_EQ(stats->Choose_Adaptor(), 2);
    // 3 exceeds the count of 2: the handler gets 1, the number stays 2 and no box appears.
    stats->setChoose_Adaptor(3);
    EXPECT_EQ(errors, std::vector<std::int16_t>{1});
    EXPECT_EQ(stats->Choose_Adaptor(), 2);
    EXPECT_TRUE(box.shown.empty());

    // Below 1, the box "adaptor To low " appears and the number is set to 1.
    stats->setChoose_Adaptor(0);
    EXPECT_EQ(stats->Choose_Adaptor(), 1);
    EXPECT_EQ(box.shown, (std::vector<RecordingMessageBox::Shown>{
                             {"adaptor To low ", MessageBoxService::OkOnly, kApplicationTitle}}));

    // A refresh that lowers the count leaves the number; its record is simply gone.
    stats->setChoose_Adaptor(2);
    ip.setAddresses({loopbackAddress(1)});
    stats->Update_Adaptors_Stat();
    EXPECT_EQ(stats->Found_Adaptors(), 1);
    EXPECT_EQ(stats->Choose_Adaptor(), 2);
    // A number past the count answers "" and 0, unlike the NUL-filled texts of a counted adapter
    // without an interface row.
    EXPECT_EQ(stats->Local_IP(), "");
    EXPECT_EQ(stats->BytesSends(), 0);
    EXPECT_EQ(stats->OperationStatus(), "");
}

TEST_F(clsIPStatisticsTest, LowNumberBecomesOneEvenWithoutAdapters) {
    ip.setAddresses({});
    auto stats = makeStats();
    ASSERT_EQ(stats->Found_Adaptors(), 0);
    // A negative number also becomes 1 with one box, even though 1 is itself past a count of 0.
    stats->setChoose_Adaptor(-5);
    EXPECT_EQ(stats->Choose_Adaptor(), 1);
    EXPECT_EQ(box.shown.size(), 1u);
    stats->setChoose_Adaptor(1); // no handler registered: nothing happens
    EXPECT_EQ(stats->Choose_Adaptor(), 1);
}

// The owning window unloads inside the handler and releases this object; neither the write nor
// the handler may touch freed memory afterwards (the sanitizer build catches a use after free).
TEST_F(clsIPStatisticsTest, AdaptorErrorHandlerMayDestroyTheObject) {
    auto stats = makeStats();
    std::string seen;
    // A capture held on the heap: it lives in the registered handler, freed with the object.
    const std::string windowName(64, 'w');
    // The handler releases the object first and only then uses its own capture; the argument 1 is
    // the same code as for a too-high number.
    stats->onAdaptorError([&stats, &seen, windowName](std::int16_t ErrorDiscription) {
        stats.reset();
        seen = windowName + std::to_string(ErrorDiscription);
    });
    stats->setChoose_Adaptor(3);
    EXPECT_EQ(stats, nullptr);
    EXPECT_EQ(seen, windowName + "1");
}

TEST_F(clsIPStatisticsTest, ObjectReleasedWhileTheLowNumberBoxIsOpen) {
    auto stats = makeStats();
    // whileOpen runs while the too-low box is shown, so setChoose_Adaptor must not touch the
    // object once the box returns.
    box.whileOpen = [&] { stats.reset(); };
    stats->setChoose_Adaptor(0);
    EXPECT_EQ(stats, nullptr);
}

TEST_F(clsIPStatisticsTest, FailedFirstReadLeavesAnEmptyUsableObject) {
    for (const IpHelperStatus status : {IpHelperStatus::NotSupported, IpHelperStatus::Failed}) {
        FakeIpHelper failing;
        RecordingMessageBox messages;
        failing.setInterfaces({ethernetRow(4, 5000, 6000)});
        failing.setAddresses({addressRow(4, ipv4(10, 0, 0, 5), kMask24)});
        // One failed interface read at construction: NotSupported shows its own box and Failed
        // stays silent.
        failing.failInterfaceReads(1, status);

        clsIPStatistics stats(failing, messages);
        std::vector<std::int16_t> errors;
        stats.onAdaptorError([&errors](std::int16_t e) { errors.push_back(e); });

        if (status == IpHelperStatus::NotSupported) {
            EXPECT_EQ(messages.shown, (std::vector<RecordingMessageBox::Shown>{
                                          {"IP Helper is not supported by this system.",
                                           MessageBoxService::OkOnly, kApplicationTitle}}));
        } else {
            EXPECT_TRUE(messages.shown.empty());
        }
        EXPECT_EQ(stats.Found_Adaptors(), 0);
        // After the interface read fails, the address table is not read at all.
        EXPECT_EQ(failing.addressReads(), 0);
        // With a count of 0, choosing 1 goes to the handler with 1.
        stats.setChoose_Adaptor(1);
        EXPECT_EQ(errors, std::vector<std::int16_t>{1});

        // The next refresh succeeds and fills the object as if the first read had worked.
        stats.Update_Adaptors_Stat();
        EXPECT_EQ(stats.Found_Adaptors(), 1);
        stats.setChoose_Adaptor(1);
        EXPECT_EQ(stats.BytesRecieved(), 5000);
        EXPECT_EQ(stats.Local_IP(), "10.0.0.5");
    }
}

} // namespace
} // namespace lw
