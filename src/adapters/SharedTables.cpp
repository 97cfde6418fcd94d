#include "adapters/SharedTables.h"

#include <algorithm>

namespace lw {

SharedTables::SharedTables(IpHelper& backend, const Clock& clock)
    : backend_(backend), clock_(clock) {}

SharedTables::Snapshot& SharedTables::current() {
    const std::chrono::milliseconds now = clock_.elapsed();
    if (snapshot_ && now - snapshot_->takenAt < kSnapshotLife) {
        return *snapshot_;
    }
    // A read that throws leaves no snapshot behind, so the next reader tries again.
    snapshot_.reset();
    IpAddrTable addresses = backend_.readAddressTable();
    snapshot_.emplace(Snapshot{++lastId_, now, std::move(addresses), std::nullopt});
    return *snapshot_;
}

IpAddrTable SharedTables::readAddressTable() {
    return current().addresses;
}

IfTable SharedTables::readInterfaceTable() {
    Snapshot& snapshot = current();
    if (!snapshot.interfaces) {
        if (snapshot.addresses.status != IpHelperStatus::Ok) {
            // Without addresses there is nothing to ask for; reporting the address table's
            // status keeps "the platform has no tables" apart from "this read failed".
            snapshot.interfaces = IfTable{snapshot.addresses.status, {}};
        } else {
            addressed_.clear();
            for (const IpAddrRow& row : snapshot.addresses.rows) {
                addressed_.push_back(row.dwIndex);
            }
            std::sort(addressed_.begin(), addressed_.end());
            addressed_.erase(std::unique(addressed_.begin(), addressed_.end()), addressed_.end());
            snapshot.interfaces = backend_.readInterfaceRows(addressed_);
            // Every window looks its links up in these rows: a backend that lists a link twice
            // or out of order must not make them disagree. The first row of a link is the one a
            // look-up in the backend's own order would find.
            std::vector<IfRow>& rows = snapshot.interfaces->rows;
            std::stable_sort(rows.begin(), rows.end(),
                             [](const IfRow& a, const IfRow& b) { return a.dwIndex < b.dwIndex; });
            rows.erase(
                std::unique(rows.begin(), rows.end(),
                            [](const IfRow& a, const IfRow& b) { return a.dwIndex == b.dwIndex; }),
                rows.end());
        }
    }
    return *snapshot.interfaces;
}

IfTable SharedTables::readInterfaceRows(std::span<const std::uint32_t> indices) {
    return backend_.readInterfaceRows(indices);
}

void SharedTables::readAfresh() {
    snapshot_.reset();
    built_.clear();
}

std::uint64_t SharedTables::snapshotId() const {
    // An expired snapshot is not current: the next read takes a new one.
    return snapshot_ && clock_.elapsed() - snapshot_->takenAt < kSnapshotLife ? snapshot_->id : 0;
}

std::shared_ptr<const AdaptorRecords> SharedTables::builtRecords(std::uint64_t snapshot) const {
    return built_.get(snapshot);
}

void SharedTables::keepRecords(std::uint64_t snapshot,
                               std::shared_ptr<const AdaptorRecords> records) {
    built_.keep(snapshot, std::move(records));
}

} // namespace lw
