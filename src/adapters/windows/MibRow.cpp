#include "adapters/windows/MibRow.h"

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
