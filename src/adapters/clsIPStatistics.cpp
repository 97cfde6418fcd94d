#include "adapters/clsIPStatistics.h"

#include "runtime/Trace.h"

#include <algorithm>
#include <limits>

namespace lw {

namespace {

// The platform counts in unsigned 64 bits; we hold signed values so that differences between
// samples may go negative. A count past 2^63 holds at the maximum instead of turning negative.
std::int64_t counterValue(std::uint64_t raw) {
    constexpr auto most = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return static_cast<std::int64_t>(std::min(raw, most));
}

} // namespace

clsIPStatistics::clsIPStatistics(IpHelper& ipHelper, MessageBoxService& messages)
    : ipHelper_(ipHelper), messages_(messages) {
    const IfTable first = ipHelper_.readInterfaceTable();
    if (first.status == IpHelperStatus::NotSupported) {
        messages_.show("IP Helper is not supported by this system.", MessageBoxService::OkOnly);
    }
    if (first.status != IpHelperStatus::Ok) {
        // Usable but empty: a later refresh fills it.
        traceFailedInterfaceRead(first.status);
        return;
    }
    if (const auto count = addressTable().tryUpdateAdaptorCount()) {
        Found_Adaptors_ = *count;
        auto cleared = std::make_shared<AdaptorRecords>();
        cleared->count = *count;
        cleared->stats.assign(static_cast<std::size_t>(*count), AdaptorStat{});
        records_ = std::move(cleared);
    }
    Update_Adaptors_Stat();
}

clsIPStatistics::~clsIPStatistics() = default;

void clsIPStatistics::Update_Adaptors_Stat() {
    // Every window refreshes from the tick's one snapshot and would build the same records from
    // it: the first builds them, the others take them without reading.
    if (const std::uint64_t snapshot = ipHelper_.snapshotId(); snapshot != 0) {
        if (std::shared_ptr<const AdaptorRecords> built = ipHelper_.builtRecords(snapshot)) {
            take(std::move(built));
            return;
        }
    }
    // A failed read is not "no traffic": keeping the last snapshot stops the sampler from
    // taking a drop to zero, and the jump back, as traffic.
    const IfTable interfaces = ipHelper_.readInterfaceTable();
    if (interfaces.status != IpHelperStatus::Ok) {
        traceFailedInterfaceRead(interfaces.status);
        return;
    }
    const std::uint64_t snapshot = ipHelper_.snapshotId();
    const auto count = addressTable().tryUpdateAdaptorCount();
    if (!count) {
        return; // the address table's trace says why
    }
    auto built = std::make_shared<AdaptorRecords>();
    built->count = *count;
    built->stats.resize(static_cast<std::size_t>(*count));
    fillRecords(interfaces.rows, *built);
    // Only records read wholly from one snapshot speak for it.
    if (snapshot != 0 && snapshot == ipHelper_.snapshotId()) {
        ipHelper_.keepRecords(snapshot, built);
    }
    take(std::move(built));
}

void clsIPStatistics::take(std::shared_ptr<const AdaptorRecords> records) {
    Found_Adaptors_ = records->count;
    records_ = std::move(records);
    hasReading_ = true;
}

void clsIPStatistics::traceFailedInterfaceRead(IpHelperStatus status) {
    trace("lw.adapters", std::string("interface table read failed (") + statusName(status) +
                             "); the statistics of the last read stay");
}

void clsIPStatistics::fillRecords(const std::vector<IfRow>& interfaces,
                                  AdaptorRecords& records) {
    const std::int16_t count = records.count;
    // Slots come in address-table order; numbers go by interface index so that they reach
    // exactly the adapters that have an address, whatever else the interface table lists.
    struct Slot {
        std::uint32_t ifIndex;
        std::int16_t slot;
    };
    clsAdaptors& table = addressTable();
    std::vector<Slot> slots;
    slots.reserve(static_cast<std::size_t>(count));
    for (std::int16_t j = 0; j < count; ++j) {
        slots.push_back({static_cast<std::uint32_t>(table.T_index(j)), j});
    }
    std::ranges::sort(slots, {}, &Slot::ifIndex);
    for (const Slot& slot : slots) {
        records.interfaces.push_back(slot.ifIndex);
    }

    for (std::size_t k = 0; k < slots.size(); ++k) {
        const auto row = std::ranges::find(interfaces, slots[k].ifIndex, &IfRow::dwIndex);
        if (row == interfaces.end()) {
            continue; // the link went away between the two reads: the record stays cleared
        }
        AdaptorStat& record = records.stats[k];
        record.InterfaceIndex = slots[k].ifIndex;
        record.Identity = adaptorIdentity(*row);
        record.Name = row->name;
        record.Local_IP = table.Adaptor_IP(slots[k].slot);
        record.Subnet = table.Adaptor_Subnet(slots[k].slot);
        record.BroadcastAddr = table.Adaptor_BroadCast(slots[k].slot);
        record.BytesRecieved = counterValue(row->dwInOctets);
        record.BytesSends = counterValue(row->dwOutOctets);
        record.Interface_Type = TypeText(row->dwType);
        record.OperationStatus = StatusText(row->dwOperStatus);
        record.ErrorPacketsRcv = counterValue(row->dwInErrors);
        record.ErrorPacketsSnd = counterValue(row->dwOutErrors);
        record.UnknowProtocolsRvc = counterValue(row->dwInUnknownProtos);
    }
}

clsAdaptors& clsIPStatistics::addressTable() {
    if (!AddressTable) {
        AddressTable = std::make_unique<clsAdaptors>(ipHelper_, messages_);
    }
    return *AddressTable;
}

const AdaptorStat* clsIPStatistics::chosenRecord() const {
    const std::vector<AdaptorStat>& stats = records_->stats;
    if (Choose_Adaptor_ < 1 || static_cast<std::size_t>(Choose_Adaptor_) > stats.size()) {
        return nullptr;
    }
    return &stats[static_cast<std::size_t>(Choose_Adaptor_) - 1];
}

void clsIPStatistics::setChoose_Adaptor(std::int32_t value) {
    if (value < 1) {
        // Set before the box opens: a modal box runs other windows' events, which may release
        // this object.
        Choose_Adaptor_ = 1;
        messages_.show("adaptor To low ", MessageBoxService::OkOnly);
        return;
    }
    if (value > Found_Adaptors_) {
        // The handler may unload the window that owns this object and so destroy it: call a
        // copy, and touch nothing of the object once it returns.
        const AdaptorErrorHandler handler = adaptorError_;
        if (handler) {
            handler(1);
        }
        return;
    }
    Choose_Adaptor_ = value;
}

std::string clsIPStatistics::Interface_Type() const {
    const AdaptorStat* record = chosenRecord();
    return record ? trimSpaces(record->Interface_Type.str()) : std::string();
}

std::string clsIPStatistics::OperationStatus() const {
    const AdaptorStat* record = chosenRecord();
    return record ? trimSpaces(record->OperationStatus.str()) : std::string();
}

void clsIPStatistics::onAdaptorError(AdaptorErrorHandler handler) {
    adaptorError_ = std::move(handler);
}

std::string clsIPStatistics::StatusText(std::uint32_t code) {
    switch (code) {
    case OperStatus::NotOperational:
        return "Not operational";
    case OperStatus::Unreachable:
        return "Unreachable";
    case OperStatus::Disconnected:
        return "Disconnected";
    case OperStatus::Connecting:
        return "Connecting";
    case OperStatus::Connected:
        return "Connected";
    case OperStatus::Operational:
        return "Operational";
    default:
        return "?";
    }
}

std::string clsIPStatistics::TypeText(std::uint32_t code) {
    switch (code) {
    case IfType::Other:
        return "Other";
    case IfType::Ethernet:
        return "Ethernet";
    case IfType::TokenRing:
        return "Tokenring";
    case IfType::Fddi:
        return "FDDI";
    case IfType::Ppp:
        return "PPP";
    case IfType::Loopback:
        return "Loopback";
    case IfType::Slip:
        return "Slip";
    default:
        return "?";
    }
}

} // namespace lw
