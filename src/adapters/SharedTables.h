#pragma once

#include "adapters/IpHelper.h"
#include "runtime/Clock.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace lw {

// The tables read once for every window and the launcher's watch in a tick, in front of the
// backend. Every window's timer fires once a second, so without it each would read both tables on
// its own: the cost would grow with windows times links.
//
// A snapshot serves every read for half a tick; the next read after that takes a new one. Its
// interface table lists only the links that hold an IPv4 address, read link by link where the
// backend can, since those are the only links a window can show: a host with a thousand links
// without an address costs what a laptop costs. Building something new (readAfresh) always starts
// a new snapshot, so a window set rebuilt after a change sees the change.
class SharedTables final : public IpHelper {
public:
    static constexpr std::chrono::milliseconds kSnapshotLife{500};

    // Both must outlive this object.
    SharedTables(IpHelper& backend, const Clock& clock);

    SharedTables(const SharedTables&) = delete;
    SharedTables& operator=(const SharedTables&) = delete;

    // The rows of the links that the snapshot's address table names, ascending. When the address
    // table could not be read, its status and no rows.
    IfTable readInterfaceTable() override;
    IpAddrTable readAddressTable() override;
    // Not shared: straight from the backend.
    IfTable readInterfaceRows(std::span<const std::uint32_t> indices) override;
    void readAfresh() override;
    std::uint64_t snapshotId() const override;
    std::shared_ptr<const AdaptorRecords> builtRecords(std::uint64_t snapshot) const override;
    void keepRecords(std::uint64_t snapshot,
                     std::shared_ptr<const AdaptorRecords> records) override;

private:
    struct Snapshot {
        std::uint64_t id = 0;
        std::chrono::milliseconds takenAt{};
        IpAddrTable addresses;
        std::optional<IfTable> interfaces; // read at the first interface read of the snapshot
    };

    Snapshot& current();

    IpHelper& backend_;
    const Clock& clock_;
    std::optional<Snapshot> snapshot_;
    std::uint64_t lastId_ = 0;
    BuiltRecords built_;
    std::vector<std::uint32_t> addressed_; // working storage, kept to spare an allocation a tick
};

} // namespace lw
