#include "adapters/clsAdaptors.h"

#include "runtime/Failure.h"
#include "runtime/Trace.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <exception>
#include <span>

namespace lw {

clsAdaptors::clsAdaptors(IpHelper& ipHelper, MessageBoxService& messages)
    : ipHelper_(ipHelper), messages_(messages) {
    // A new table is built for something new (a window set, a window): it must see the tables as
    // they are now, not a snapshot that others took earlier in the tick.
    ipHelper_.readAfresh();
    // Only a backend that cannot read at all is worth a message. A read that merely failed (a
    // dump interrupted on every retry while links change) is tried again by the next count; a
    // box for it would pop up in the middle of a rebuild.
    const IpHelperStatus status = readTable();
    if (status == IpHelperStatus::NotSupported || status == IpHelperStatus::Unavailable) {
        messages_.show("ERROR reading IP Table", MessageBoxService::OkOnly);
    }
}

std::int16_t clsAdaptors::Count_adaptors() {
    return UpdateAdaptorCount();
}

std::string clsAdaptors::Adaptor_IP(std::int16_t Index) {
    return addressText(Index, &IpAddrRow::dwAddr);
}

std::string clsAdaptors::Adaptor_Subnet(std::int16_t Index) {
    return addressText(Index, &IpAddrRow::dwMask);
}

std::string clsAdaptors::Adaptor_BroadCast(std::int16_t Index) {
    return addressText(Index, &IpAddrRow::dwBCastAddr);
}

std::int32_t clsAdaptors::T_index(std::int32_t index1) const {
    if (index1 < 0 || index1 >= kMaxAdaptors) {
        throw RangeError("adapter slot out of range");
    }
    return static_cast<std::int32_t>(AdaptorRows[static_cast<std::size_t>(index1)].dwIndex);
}

std::int16_t clsAdaptors::UpdateAdaptorCount() {
    return tryUpdateAdaptorCount().value_or(0);
}

std::optional<std::int16_t> clsAdaptors::tryUpdateAdaptorCount() {
    if (readTable() != IpHelperStatus::Ok) {
        return std::nullopt;
    }
    return AdaptorCount;
}

IpHelperStatus clsAdaptors::readTable() {
    // Reading must never fail outward: the launcher counts adapters with it at start. A backend
    // that throws (out of memory, a vanished library) cannot read at all.
    try {
        IpAddrTable table = ipHelper_.readAddressTable();
        if (table.status != IpHelperStatus::Ok) {
            trace("lw.adapters", std::string("address table read failed (") +
                                     statusName(table.status) + "); the next read tries again");
            return table.status;
        }
        IpTable = std::move(table.rows);
        GroupRows();
        return IpHelperStatus::Ok;
    } catch (const std::exception& failure) {
        trace("lw.adapters", std::string("address table read threw: ") + failure.what());
        return IpHelperStatus::Unavailable;
    }
}

std::string clsAdaptors::addressText(std::int16_t Index, AddressField field) {
    if (Index < 0) {
        messages_.show("Adaptor number(index) is too low ! ", MessageBoxService::Critical);
        return {};
    }
    if (Index > AdaptorCount - 1) {
        messages_.show("Adaptor number(index) is too big ! ", MessageBoxService::Critical);
        return {};
    }
    return FormatAddress(AdaptorRows[static_cast<std::size_t>(Index)].*field);
}

std::string clsAdaptors::FormatAddress(const std::uint32_t& value) {
    // The platform's addresses are in network byte order, so memory order is octet order
    // whatever the host's endianness.
    const auto bytes = std::bit_cast<std::array<std::uint8_t, 4>>(value);
    // Every window formats every adapter's three addresses each second: written in place, the
    // text is made once and, at 15 characters at most, needs no allocation.
    std::array<char, 16> text{};
    char* end = text.data();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) {
            *end++ = '.';
        }
        end = std::to_chars(end, text.data() + text.size(), bytes[i]).ptr;
    }
    return std::string(text.data(), end);
}

void clsAdaptors::GroupRows() {
    // Slots past the new count keep what they held: T_index answers them as they are.
    AdaptorCount = 0;
    for (const IpAddrRow& row : IpTable) {
        if (AdaptorCount == kMaxAdaptors) {
            break;
        }
        const std::span<const IpAddrRow> taken(AdaptorRows.data(),
                                               static_cast<std::size_t>(AdaptorCount));
        const bool known = std::ranges::any_of(
            taken, [&row](const IpAddrRow& slot) { return slot.dwIndex == row.dwIndex; });
        if (!known) {
            AdaptorRows[static_cast<std::size_t>(AdaptorCount)] = row;
            ++AdaptorCount;
        }
    }
}

} // namespace lw
