#pragma once

#include "adapters/IpHelper.h"

#include <winsock2.h>
#include <ws2tcpip.h>
// Only after winsock2.h: iphlpapi.h pulls in windows.h, whose old winsock.h would clash with it.
#include <iphlpapi.h>

namespace lw {

// Conversion of one IP Helper record into a table row, apart from the calls that fetch the tables,
// so that tests can feed it records of their own.

// A MIB_IF_ROW2 as an interface row; IF_OPER_STATUS goes onto the 0..5 scale the monitor windows
// show.
IfRow ifRowFromMib(const MIB_IF_ROW2& row);

// A MIB_IPADDRROW as an address row; addresses, mask and broadcast field are taken bit for bit.
IpAddrRow addrRowFromMib(const MIB_IPADDRROW& row);

} // namespace lw
