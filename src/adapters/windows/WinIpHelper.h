#pragma once

#include "adapters/IpHelper.h"
#include "adapters/windows/MibRow.h"

#include <functional>

namespace lw {

// The IP Helper entry points the backend calls. The defaults are the system's; tests put their own
// in place to make the platform misbehave on cue.
struct IpHelperCalls {
    std::function<NETIO_STATUS(PMIB_IF_TABLE2*)> getIfTable2 = ::GetIfTable2;
    std::function<NETIO_STATUS(PMIB_IF_ROW2)> getIfEntry2 = ::GetIfEntry2;
    std::function<void(PVOID)> freeMibTable = ::FreeMibTable;
    std::function<ULONG(PMIB_IPADDRTABLE, PULONG, BOOL)> getIpAddrTable = ::GetIpAddrTable;
};

// The interface table from GetIfTable2 (64-bit counters), the rows of a few interfaces from
// GetIfEntry2 one at a time, and the IPv4 address table from GetIpAddrTable. Holds nothing between
// reads.
class WinIpHelper final : public IpHelper {
public:
    // How often the address table is asked again when it grew between the size query and the read.
    static constexpr int kAddressTableAttempts = 4;

    explicit WinIpHelper(IpHelperCalls calls = {});

    IfTable readInterfaceTable() override;
    IpAddrTable readAddressTable() override;
    IfTable readInterfaceRows(std::span<const std::uint32_t> indices) override;

private:
    IpHelperCalls calls_;
};

} // namespace lw
