#pragma once

#include "adapters/IpHelper.h"
#include "adapters/windows/MibRow.h"

#include <cstddef>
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
// reads but the size of the last whole interface table.
class WinIpHelper final : public IpHelper {
public:
    // How often the address table is asked again when it grew between the size query and the read.
    static constexpr int kAddressTableAttempts = 4;
    // What one GetIfEntry2 costs in rows of GetIfTable2, rounded up (measured under Wine: 2.9 ms a
    // call against 1.2 to 1.4 ms a row, whatever the table's size).
    static constexpr std::size_t kEntryCostInRows = 3;

    explicit WinIpHelper(IpHelperCalls calls = {});

    IfTable readInterfaceTable() override;
    IpAddrTable readAddressTable() override;
    IfTable readInterfaceRows(std::span<const std::uint32_t> indices) override;

private:
    IpHelperCalls calls_;
    std::size_t tableRows_ = 0; // of the last whole table read; 0 before the first
};

} // namespace lw
