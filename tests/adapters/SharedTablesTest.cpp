#include "adapters/SharedTables.h"

#include "adapters/clsAdaptors.h"
#include "adapters/clsIPStatistics.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeIpHelper.h"
#include "fakes/RecordingMessageBox.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace lw {
namespace {

using namespace std::chrono_literals;
using fakes::addressRow;
using fakes::ethernetRow;
using fakes::ipv4;

const std::uint32_t kMask = ipv4(255, 255, 255, 0);

// Links 1 to 6, of which 2, 4 and 6 have an address.
class SharedTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend.setInterfaces({ethernetRow(1, 1), ethernetRow(2, 20), ethernetRow(3, 3),
                               ethernetRow(4, 40), ethernetRow(5, 5), ethernetRow(6, 60)});
        backend.setAddresses(addresses({2, 4, 6}));
    }

    static std::vector<IpAddrRow> addresses(const std::vector<std::uint32_t>& links) {
        std::vector<IpAddrRow> rows;
        for (const std::uint32_t link : links) {
            rows.push_back(
                addressRow(link, ipv4(192, 0, 2, static_cast<std::uint8_t>(link)), kMask));
        }
        return rows;
    }

    std::unique_ptr<clsIPStatistics> window(std::int32_t number) {
        auto stats = std::make_unique<clsIPStatistics>(tables, box);
        stats->setChoose_Adaptor(number);
        return stats;
    }

    static void refresh(clsIPStatistics& stats) {
        stats.setChoose_Adaptor(stats.Choose_Adaptor());
        stats.Update_Adaptors_Stat();
    }

    FakeIpHelper backend;
    FakeClock clock;
    SharedTables tables{backend, clock};
    RecordingMessageBox box;
};

// Whatever the number of windows, a tick reads each table once; the watch's count and interface
// read in the same tick cost nothing more.
TEST_F(SharedTablesTest, OneReadOfEachTablePerTickWhateverTheWindows) {
    for (const int windows : {1, 4, 16}) {
        std::vector<std::unique_ptr<clsIPStatistics>> set;
        for (int i = 0; i < windows; ++i) {
            set.push_back(window(i % 3 + 1));
        }
        clsAdaptors watch(tables, box);
        for (int tick = 0; tick < 3; ++tick) {
            clock.pass(1000ms);
            const int addressReads = backend.addressReads();
            const int interfaceReads = backend.interfaceReads();
            for (auto& stats : set) {
                refresh(*stats);
                clock.pass(10ms); // the windows' timers fire one after another
            }
            ASSERT_EQ(watch.tryUpdateAdaptorCount(), 3);
            ASSERT_EQ(tables.readInterfaceTable().rows.size(), 3U);
            EXPECT_EQ(backend.addressReads() - addressReads, 1) << windows << " windows";
            EXPECT_EQ(backend.interfaceReads() - interfaceReads, 1) << windows << " windows";
        }
        const int lastLink = 2 * ((windows - 1) % 3 + 1); // numbers 1, 2, 3 are links 2, 4, 6
        EXPECT_EQ(set.back()->Local_IP(), "192.0.2." + std::to_string(lastLink));
        EXPECT_EQ(set.back()->BytesRecieved(), 10 * lastLink);
    }
}

// The windows' view of the tables, counting the records that a refresh built and kept.
class CountingBuilds final : public IpHelper {
public:
    explicit CountingBuilds(IpHelper& tables) : tables_(tables) {}
    IfTable readInterfaceTable() override { return tables_.readInterfaceTable(); }
    IpAddrTable readAddressTable() override { return tables_.readAddressTable(); }
    void readAfresh() override { tables_.readAfresh(); }
    std::uint64_t snapshotId() const override { return tables_.snapshotId(); }
    std::shared_ptr<const AdaptorRecords> builtRecords(std::uint64_t snapshot) const override {
        return tables_.builtRecords(snapshot);
    }
    void keepRecords(std::uint64_t snapshot,
                     std::shared_ptr<const AdaptorRecords> records) override {
        ++builds;
        tables_.keepRecords(snapshot, std::move(records));
    }

    int builds = 0;

private:
    IpHelper& tables_;
};

// The windows of one tick build the adapters' records once between them, and each still shows its
// own adapter's figures of that tick.
TEST_F(SharedTablesTest, TheWindowsOfATickBuildTheRecordsOnce) {
    CountingBuilds counted(tables);
    for (const int windows : {1, 4, 16}) {
        std::vector<std::unique_ptr<clsIPStatistics>> set;
        for (int i = 0; i < windows; ++i) {
            set.push_back(std::make_unique<clsIPStatistics>(counted, box));
            set.back()->setChoose_Adaptor(i % 3 + 1);
        }
        for (std::uint64_t tick = 1; tick <= 3; ++tick) {
            clock.pass(1000ms);
            backend.setInterfaces({ethernetRow(2, 20 + tick), ethernetRow(4, 40 + tick),
                                   ethernetRow(6, 60 + tick)});
            const int builds = counted.builds;
            for (auto& stats : set) {
                refresh(*stats);
                clock.pass(10ms);
            }
            EXPECT_EQ(counted.builds - builds, 1) << windows << " windows";
            for (std::size_t i = 0; i < set.size(); ++i) {
                const auto link = static_cast<std::int64_t>(2 * (i % 3 + 1));
                EXPECT_EQ(set[i]->BytesRecieved(), 10 * link + static_cast<std::int64_t>(tick));
                EXPECT_EQ(set[i]->Local_IP(), "192.0.2." + std::to_string(link));
                EXPECT_EQ(set[i]->AdaptorInterfaces(), (std::vector<std::uint32_t>{2, 4, 6}));
            }
        }
    }
}

// The interface table the windows get holds exactly the addressed links' rows, as the backend
// has them, and the backend is asked for no other link.
TEST_F(SharedTablesTest, AsksOnlyForTheAddressedLinks) {
    backend.setAddresses({addressRow(6, ipv4(192, 0, 2, 6), kMask),
                          addressRow(2, ipv4(198, 51, 100, 2), kMask),
                          addressRow(6, ipv4(203, 0, 113, 6), kMask)});
    const IfTable table = tables.readInterfaceTable();
    EXPECT_EQ(backend.askedLinks(), (std::vector<std::uint32_t>{2, 6}));
    EXPECT_EQ(table.status, IpHelperStatus::Ok);
    EXPECT_EQ(table.rows, (std::vector<IfRow>{ethernetRow(2, 20), ethernetRow(6, 60)}));

    // A backend that lists links out of order, one of them twice: ascending, each once, the
    // first of the two rows kept, as a look-up in the backend's order would find it.
    clock.pass(1000ms);
    backend.setInterfaces({ethernetRow(6, 60), ethernetRow(2, 21), ethernetRow(2, 22)});
    EXPECT_EQ(tables.readInterfaceTable().rows,
              (std::vector<IfRow>{ethernetRow(2, 21), ethernetRow(6, 60)}));
}

// A change that comes between two windows' refreshes of one tick shows in every window on the
// next tick, and at once in a window set rebuilt after it.
TEST_F(SharedTablesTest, AChangeInsideATickIsNotLost) {
    auto first = window(2);
    auto second = window(2);
    clock.pass(1000ms);
    refresh(*first);
    backend.setInterfaces(
        {ethernetRow(2, 20), ethernetRow(4, 41), ethernetRow(6, 60), ethernetRow(7, 70)});
    backend.setAddresses(addresses({2, 4, 6, 7}));
    refresh(*second);
    EXPECT_EQ(second->BytesRecieved(), 40) << "the tick's snapshot";
    EXPECT_EQ(second->Found_Adaptors(), 3);

    auto rebuilt = window(4); // a rebuild in the same tick reads afresh
    EXPECT_EQ(rebuilt->Found_Adaptors(), 4);
    EXPECT_EQ(rebuilt->Local_IP(), "192.0.2.7");
    refresh(*first); // and whoever reads after it shares what it read
    EXPECT_EQ(first->Found_Adaptors(), 4);

    clock.pass(1000ms);
    refresh(*second);
    EXPECT_EQ(second->Found_Adaptors(), 4);
    EXPECT_EQ(second->BytesRecieved(), 41);
}

// A failed address read is the tick's answer for both tables, without asking the backend for
// links; the next tick tries again.
TEST_F(SharedTablesTest, AFailedAddressReadIsRetriedOnTheNextTick) {
    for (const IpHelperStatus status : {IpHelperStatus::Failed, IpHelperStatus::Unavailable}) {
        clock.pass(1000ms);
        backend.failAddressReads(1, status);
        const int interfaceReads = backend.interfaceReads();
        EXPECT_EQ(tables.readInterfaceTable().status, status);
        EXPECT_EQ(tables.readAddressTable().status, status);
        EXPECT_EQ(backend.interfaceReads(), interfaceReads);
        clock.pass(1000ms);
        EXPECT_EQ(tables.readInterfaceTable().rows.size(), 3U);
    }
}

} // namespace
} // namespace lw
