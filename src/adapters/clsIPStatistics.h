#pragma once

#include "adapters/IpHelper.h"
#include "adapters/clsAdaptors.h"
#include "runtime/FixedText.h"
#include "runtime/MessageBoxService.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lw {

// The snapshot of one adapter. A cleared record has zero counters, empty address texts and
// fixed-width texts of NULs only.
struct AdaptorStat {
    std::int64_t BytesRecieved = 0;
    std::int64_t BytesSends = 0;
    std::string Local_IP;
    std::string Subnet;
    std::string BroadcastAddr;
    FixedText<15> Interface_Type;
    FixedText<20> OperationStatus;
    std::int64_t ErrorPacketsRcv = 0;
    std::int64_t ErrorPacketsSnd = 0;
    std::int64_t UnknowProtocolsRvc = 0;
    std::uint32_t InterfaceIndex = 0; // the link this record describes; 0 for a cleared record
    std::string Identity; // adaptorIdentity of the link: what the windows remember it by
    std::string Name;     // the link's name, as the user knows it
};

// Every adapter's record as one refresh built them: record k at position k - 1 (count of them, of
// which those whose link went between the two reads stay cleared), and the links of the adapter
// numbers in order.
struct AdaptorRecords {
    std::int16_t count = 0;
    std::vector<AdaptorStat> stats;
    std::vector<std::uint32_t> interfaces;
};

// Per-adapter traffic statistics. Adapter number k (from 1) is the k-th adapter with an IPv4
// address, in ascending order of interface index. The value properties answer the snapshot of
// the last refresh for the selected number, or 0 / empty text when it has no record.
class clsIPStatistics {
public:
    using AdaptorErrorHandler = std::function<void(std::int16_t ErrorDiscription)>;

    // Reads both tables and fills the records; says so in a message box when the platform
    // has no interface table at all.
    clsIPStatistics(IpHelper& ipHelper, MessageBoxService& messages);
    ~clsIPStatistics();

    clsIPStatistics(const clsIPStatistics&) = delete;
    clsIPStatistics& operator=(const clsIPStatistics&) = delete;

    // Re-reads both tables and rebuilds every record. When either read fails the previous
    // snapshot and Found_Adaptors stay, so a failed read never shows as a traffic change.
    void Update_Adaptors_Stat();

    std::int64_t BytesRecieved() const { return chosen(&AdaptorStat::BytesRecieved); }
    std::int64_t BytesSends() const { return chosen(&AdaptorStat::BytesSends); }
    std::int64_t ErrorPacketsRcv() const { return chosen(&AdaptorStat::ErrorPacketsRcv); }
    std::int32_t Found_Adaptors() const { return Found_Adaptors_; }
    std::int32_t Choose_Adaptor() const { return Choose_Adaptor_; }

    // Below 1: a message, and the number becomes 1. Above Found_Adaptors: AdaptorError(1) and
    // the number stays. The handler may destroy this object.
    void setChoose_Adaptor(std::int32_t value);

    std::string Local_IP() const { return chosen(&AdaptorStat::Local_IP); }
    std::string Subnet() const { return chosen(&AdaptorStat::Subnet); }
    std::string BroadcastAddr() const { return chosen(&AdaptorStat::BroadcastAddr); }
    std::string Interface_Type() const;
    std::string OperationStatus() const;
    std::int64_t UnknowProtocolsRvc() const { return chosen(&AdaptorStat::UnknowProtocolsRvc); }
    std::int64_t ErrorPacketsSnd() const { return chosen(&AdaptorStat::ErrorPacketsSnd); }

    // The link the selected record describes (0 when there is none), and the links of every
    // adapter number in order: a window tells from them that its number now means another
    // adapter, or that the adapters changed while their count stayed.
    std::uint32_t InterfaceIndex() const { return chosen(&AdaptorStat::InterfaceIndex); }
    std::string Identity() const { return chosen(&AdaptorStat::Identity); }
    std::string AdaptorName() const { return chosen(&AdaptorStat::Name); }
    const std::vector<std::uint32_t>& AdaptorInterfaces() const { return records_->interfaces; }

    // Whether a refresh has read both tables yet: without one, Found_Adaptors says nothing.
    bool hasReading() const { return hasReading_; }

    // AdaptorError: delivered synchronously inside setChoose_Adaptor.
    void onAdaptorError(AdaptorErrorHandler handler);

private:
    const AdaptorStat* chosenRecord() const;
    // A field of the selected record, or its zero value when there is no such record.
    template <typename T> T chosen(T AdaptorStat::*field) const {
        const AdaptorStat* record = chosenRecord();
        return record ? record->*field : T{};
    }
    clsAdaptors& addressTable();
    void fillRecords(const std::vector<IfRow>& interfaces, AdaptorRecords& records);
    void take(std::shared_ptr<const AdaptorRecords> records);
    static void traceFailedInterfaceRead(IpHelperStatus status);
    static std::string StatusText(std::uint32_t code);
    static std::string TypeText(std::uint32_t code);

    IpHelper& ipHelper_;
    MessageBoxService& messages_;

    std::int32_t Choose_Adaptor_ = 0;
    std::int32_t Found_Adaptors_ = 0;
    // Shared with the other windows that refreshed from the same snapshot: never changed, only
    // replaced.
    std::shared_ptr<const AdaptorRecords> records_ = std::make_shared<const AdaptorRecords>();
    std::unique_ptr<clsAdaptors> AddressTable;
    AdaptorErrorHandler adaptorError_;
    bool hasReading_ = false;
};

} // namespace lw
