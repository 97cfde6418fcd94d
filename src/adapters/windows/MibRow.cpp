/*
 * Converts IP Helper records into the program's interface and address rows. ifRowFromMib copies
 * the index, type and counters, maps the operational status through statusOnScale, turns the wide
 * alias into UTF-8, and copies a hardware address only for hardware interfaces. addrRowFromMib
 * copies the four IPv4 fields as they stand.
 */
#include "adapters/windows/MibRow.h"

#include <algorithm>

namespace lw {
namespace {

std::uint32_t statusOnScale(IF_OPER_STATUS status) {
    switch (status) {
    case IfOperStatusUp:
        return OperStatus::Operational;
    case IfOperStatusDormant:
        return OperStatus::Connecting;
    case IfOperStatusDown:
    case IfOperStatusLowerLayerDown:
        return OperStatus::Disconnected;
    case IfOperStatusNotPresent:
        return OperStatus::NotOperational;
    // Testing has no step of its own on the scale: it leaves the switch with unknown and ends at
    // the shared return below.
    case IfOperStatusTesting:
    case IfOperStatusUnknown:
        break;
    }
    // A value the headers do not know is as unknown to us as IfOperStatusUnknown.
    return OperStatus::Unreachable;
}

} // namespace

IfRow ifRowFromMib(const MIB_IF_ROW2& row) {
    IfRow out;
    out.dwIndex = row.InterfaceIndex;
    out.dwType = row.Type;
    out.dwOperStatus = statusOnScale(row.OperStatus);
    out.dwInOctets = row.InOctets;
    out.dwOutOctets = row.OutOctets;
    out.dwInErrors = row.InErrors;
    out.dwOutErrors = row.OutErrors;
    out.dwInUnknownProtos = row.InUnknownProtos;
    // With a length of -1 the alias is read up to its null, and the size returned counts that null
    // too; 0 means the conversion failed.
    const int length = WideCharToMultiByte(CP_UTF8, 0, row.Alias, -1, nullptr, 0, nullptr, nullptr);
    // An empty alias gives 1 and a failure gives 0, so both leave the name empty.
    if (length > 1) {
        out.name.resize(static_cast<std::size_t>(length));
        WideCharToMultiByte(CP_UTF8, 0, row.Alias, -1, out.name.data(), length, nullptr, nullptr);
        // Drops the null the conversion wrote: for an alias "eth" the length is 4 and the name
        // ends with 3 characters.
        out.name.resize(static_cast<std::size_t>(length - 1));
    }
    // Filter drivers and software adapters (VPN, Hyper-V switches) copy or make up addresses.
    out.physical = row.InterfaceAndOperStatusFlags.HardwareInterface != 0;
    // Rows that are not hardware keep no hardware address.
    if (out.physical) {
        // The reported length is clamped to the row's array, so a longer value copies only what
        // fits.
        const auto length =
            std::min<std::size_t>(row.PhysicalAddressLength, out.hardwareAddress.size());
        std::copy_n(row.PhysicalAddress, length, out.hardwareAddress.begin());
        out.hardwareLength = static_cast<std::uint8_t>(length);
    }
    return out;
}

IpAddrRow addrRowFromMib(const MIB_IPADDRROW& row) {
    IpAddrRow out;
    out.dwAddr = row.dwAddr;
    out.dwIndex = row.dwIndex;
    out.dwMask = row.dwMask;
    out.dwBCastAddr = row.dwBCastAddr;
    return out;
}

} // namespace lw
