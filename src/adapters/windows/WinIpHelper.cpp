#include "adapters/windows/WinIpHelper.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace lw {
namespace {

IpAddrTable failedAddressTable(ULONG result) {
    switch (result) {
    case ERROR_NOT_SUPPORTED:
        return {IpHelperStatus::NotSupported, {}};
    case ERROR_ACCESS_DENIED:
        return {IpHelperStatus::Unavailable, {}};
    default:
        return {IpHelperStatus::Failed, {}};
    }
}

} // namespace

WinIpHelper::WinIpHelper(IpHelperCalls calls) : calls_(std::move(calls)) {}

IfTable WinIpHelper::readInterfaceTable() {
    PMIB_IF_TABLE2 allocated = nullptr;
    const NETIO_STATUS result = calls_.getIfTable2(&allocated);
    // The table is the API's allocation; it goes back to the API whatever the call answered.
    const auto release = [this](PMIB_IF_TABLE2 table) { calls_.freeMibTable(table); };
    const std::unique_ptr<MIB_IF_TABLE2, decltype(release)> table(allocated, release);

    if (result == ERROR_NOT_SUPPORTED) {
        return {IpHelperStatus::NotSupported, {}};
    }
    if (result != NO_ERROR || table == nullptr) {
        return {IpHelperStatus::Failed, {}};
    }
    IfTable out{IpHelperStatus::Ok, {}};
    const std::span<const MIB_IF_ROW2> rows(table->Table, table->NumEntries);
    out.rows.reserve(rows.size());
    std::ranges::transform(rows, std::back_inserter(out.rows), ifRowFromMib);
    // GetIfTable2 promises no order.
    std::ranges::sort(out.rows, {}, &IfRow::dwIndex);
    tableRows_ = out.rows.size();
    return out;
}

IfTable WinIpHelper::readInterfaceRows(std::span<const std::uint32_t> indices) {
    // The whole table has every filter and pseudo-interface of the system in it, each with all its
    // counters gathered: where the interfaces asked for are few beside it (a host with many
    // virtual adapters) asking for them one by one costs a fraction; where they are most of it,
    // the one table is cheaper. The first read takes the table and so learns its size. Once
    // asking one by one the size is not seen again: should the table shrink, what that costs is
    // bounded by a few rows' worth per interface asked for.
    if (tableRows_ == 0 || indices.size() * kEntryCostInRows >= tableRows_) {
        return IpHelper::readInterfaceRows(indices);
    }
    IfTable out{IpHelperStatus::Ok, {}};
    out.rows.reserve(indices.size());
    for (const std::uint32_t index : indices) {
        MIB_IF_ROW2 row{};
        row.InterfaceIndex = index; // with the LUID left 0, the call goes by the index
        const NETIO_STATUS result = calls_.getIfEntry2(&row);
        if (result == ERROR_FILE_NOT_FOUND || result == ERROR_NOT_FOUND) {
            continue; // the interface went since the address table was read
        }
        if (result == ERROR_NOT_SUPPORTED) {
            return {IpHelperStatus::NotSupported, {}};
        }
        if (result != NO_ERROR) {
            return {IpHelperStatus::Failed, {}};
        }
        out.rows.push_back(ifRowFromMib(row));
    }
    std::ranges::sort(out.rows, {}, &IfRow::dwIndex);
    return out;
}

IpAddrTable WinIpHelper::readAddressTable() {
    for (int attempt = 0; attempt < kAddressTableAttempts; ++attempt) {
        ULONG size = 0;
        ULONG result = calls_.getIpAddrTable(nullptr, &size, FALSE);
        if (result != ERROR_INSUFFICIENT_BUFFER && result != NO_ERROR) {
            return failedAddressTable(result);
        }
        // Whole DWORDs keep the rows aligned; never less than the entry count, so the read always
        // has somewhere to write.
        const std::size_t bytes = std::max<std::size_t>(size, sizeof(MIB_IPADDRTABLE));
        std::vector<DWORD> buffer((bytes + sizeof(DWORD) - 1) / sizeof(DWORD));
        size = static_cast<ULONG>(buffer.size() * sizeof(DWORD));
        auto* table = reinterpret_cast<PMIB_IPADDRTABLE>(buffer.data());

        result = calls_.getIpAddrTable(table, &size, FALSE);
        if (result == ERROR_INSUFFICIENT_BUFFER) {
            continue; // an address came between the two calls; ask for the size again
        }
        if (result != NO_ERROR) {
            return failedAddressTable(result);
        }
        const std::size_t capacity =
            (buffer.size() * sizeof(DWORD) - offsetof(MIB_IPADDRTABLE, table)) /
            sizeof(MIB_IPADDRROW);
        if (table->dwNumEntries > capacity) {
            return failedAddressTable(ERROR_INVALID_DATA); // a count the buffer cannot hold
        }
        IpAddrTable out{IpHelperStatus::Ok, {}};
        const std::span<const MIB_IPADDRROW> rows(table->table, table->dwNumEntries);
        out.rows.reserve(rows.size());
        std::ranges::transform(rows, std::back_inserter(out.rows), addrRowFromMib);
        // bOrder would sort inside the platform, by rules of its own; the order here is numeric.
        std::ranges::sort(out.rows, addressOrder);
        return out;
    }
    return {IpHelperStatus::Failed, {}};
}

} // namespace lw
