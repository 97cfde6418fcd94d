#include "adapters/ShownAdaptors.h"

#include <algorithm>
#include <set>

namespace lw {

ShownAdaptors::ShownAdaptors(IpHelper& tables, HiddenTest hidden)
    : tables_(tables), hidden_(std::move(hidden)) {}

IfTable ShownAdaptors::readInterfaceTable() {
    IfTable table = tables_.readInterfaceTable();
    if (table.status == IpHelperStatus::Ok) {
        links_ = table.rows;
    }
    return table;
}

IfTable ShownAdaptors::readInterfaceRows(std::span<const std::uint32_t> indices) {
    return tables_.readInterfaceRows(indices);
}

void ShownAdaptors::readAfresh() {
    // Hiding or showing an adapter rebuilds the windows through here: records built under the
    // old choice must not reach them.
    built_.clear();
    tables_.readAfresh();
}

std::uint64_t ShownAdaptors::snapshotId() const {
    return tables_.snapshotId();
}

std::shared_ptr<const AdaptorRecords> ShownAdaptors::builtRecords(std::uint64_t snapshot) const {
    return built_.get(snapshot);
}

void ShownAdaptors::keepRecords(std::uint64_t snapshot,
                                std::shared_ptr<const AdaptorRecords> records) {
    built_.keep(snapshot, std::move(records));
}

const IfRow* ShownAdaptors::link(std::uint32_t ifIndex) const {
    const auto found = std::ranges::lower_bound(links_, ifIndex, {}, &IfRow::dwIndex);
    return found != links_.end() && found->dwIndex == ifIndex ? &*found : nullptr;
}

IpAddrTable ShownAdaptors::readAddressTable() {
    IpAddrTable table = tables_.readAddressTable();
    if (table.status != IpHelperStatus::Ok) {
        return table;
    }
    // A link the last interface read did not list (it came since) is learnt now, so that a
    // hidden adapter never shows for a moment on its way in.
    const bool unknownLink = std::ranges::any_of(
        table.rows, [this](const IpAddrRow& row) { return link(row.dwIndex) == nullptr; });
    if (unknownLink) {
        readInterfaceTable();
    }

    // The links in the order of their lowest address, the table's own order.
    std::vector<std::uint32_t> order;
    for (const IpAddrRow& row : table.rows) {
        if (std::ranges::find(order, row.dwIndex) == order.end()) {
            order.push_back(row.dwIndex);
        }
    }
    std::erase_if(order, [this](std::uint32_t ifIndex) {
        const IfRow* row = link(ifIndex);
        return row != nullptr && hidden_ && hidden_(adaptorIdentity(*row));
    });
    if (order.size() > kMostAdaptors) {
        // std::, not std::ranges::: clang 14 cannot build the latter with this standard library.
        std::stable_partition(order.begin(), order.end(), [this](std::uint32_t ifIndex) {
            const IfRow* row = link(ifIndex);
            return row != nullptr && row->physical;
        });
        order.resize(kMostAdaptors);
    }
    const std::set<std::uint32_t> kept(order.begin(), order.end());
    std::erase_if(table.rows,
                  [&kept](const IpAddrRow& row) { return !kept.contains(row.dwIndex); });
    return table;
}

} // namespace lw
