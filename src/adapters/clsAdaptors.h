#pragma once

#include "adapters/IpHelper.h"
#include "runtime/MessageBoxService.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lw {

// The IPv4 address table condensed to one slot per adapter, an adapter being a distinct interface
// index. Slots are numbered from 0 in the order in which their interface first occurs in the
// table; each slot keeps the first address row of its interface.
class clsAdaptors {
public:
    static constexpr std::int16_t kMaxAdaptors = 16;

    // Reads the table once, never throwing. A backend that cannot read the table at all is
    // reported in a message box; a read that merely failed is not, and the next count retries.
    clsAdaptors(IpHelper& ipHelper, MessageBoxService& messages);

    clsAdaptors(const clsAdaptors&) = delete;
    clsAdaptors& operator=(const clsAdaptors&) = delete;

    // Re-reads the table on every call; 0 when the read fails.
    std::int16_t Count_adaptors();

    // Dotted-quad texts of a slot; a slot outside 0..count-1 is reported in a message box and
    // answered with empty text.
    std::string Adaptor_IP(std::int16_t Index);
    std::string Adaptor_Subnet(std::int16_t Index);
    std::string Adaptor_BroadCast(std::int16_t Index);

    // The interface index of a slot, bit for bit. Slots at or past the count answer whatever
    // they last held; an index outside 0..15 throws RangeError.
    std::int32_t T_index(std::int32_t index1) const;

    // Re-reads and regroups; the adapter count, or 0 when the read fails.
    std::int16_t UpdateAdaptorCount();

    // As UpdateAdaptorCount, but tells a failed read (nullopt) from a table without adapters.
    // A failed read keeps the slots of the last successful one.
    std::optional<std::int16_t> tryUpdateAdaptorCount();

private:
    using AddressField = std::uint32_t IpAddrRow::*;

    IpHelperStatus readTable();
    std::string addressText(std::int16_t Index, AddressField field);
    static std::string FormatAddress(const std::uint32_t& value);
    void GroupRows();

    IpHelper& ipHelper_;
    MessageBoxService& messages_;

    std::int16_t AdaptorCount = 0;
    std::array<IpAddrRow, kMaxAdaptors> AdaptorRows{};
    std::vector<IpAddrRow> IpTable; // every row of the last successful read
};

} // namespace lw
