#pragma once

#include "adapters/IpHelper.h"

#include <functional>
#include <string>
#include <vector>

namespace lw {

// The tables as the windows see them: the addresses of hidden adapters are left out, so that a
// hidden adapter gets no window, no number and none of the 16 places; and when more adapters than
// that have addresses, those of physical links (Ethernet, wireless) are kept before virtual ones,
// then the lowest addresses. The interface table passes unchanged.
class ShownAdaptors : public IpHelper {
public:
    using HiddenTest = std::function<bool(const std::string& identity)>;
    static constexpr std::size_t kMostAdaptors = 16;

    ShownAdaptors(IpHelper& tables, HiddenTest hidden);

    IfTable readInterfaceTable() override;
    IpAddrTable readAddressTable() override;
    // Passed through: hiding filters addresses, never which links are read or when.
    IfTable readInterfaceRows(std::span<const std::uint32_t> indices) override;
    void readAfresh() override;
    // Records built from what this filter shows, kept apart from those of the unfiltered tables.
    std::uint64_t snapshotId() const override;
    std::shared_ptr<const AdaptorRecords> builtRecords(std::uint64_t snapshot) const override;
    void keepRecords(std::uint64_t snapshot,
                     std::shared_ptr<const AdaptorRecords> records) override;

    // What the last reads found of an interface index: its row, or null.
    const IfRow* link(std::uint32_t ifIndex) const;

private:
    IpHelper& tables_;
    HiddenTest hidden_;
    // The last interface table read: the address table's links are looked up in it.
    std::vector<IfRow> links_;
    BuiltRecords built_;
};

} // namespace lw
