#pragma once

#include <cstdint>
#include <vector>

namespace lw {

// One row of the interface table, one per link.
struct IfRow {
    std::uint32_t dwIndex = 0;
    std::uint32_t dwType = 0;       // IANA ifType: 6 Ethernet, 24 loopback, 71 wireless, ...
    std::uint32_t dwOperStatus = 0; // 0..5, the scale the monitor windows show
    std::uint64_t dwInOctets = 0;
    std::uint64_t dwOutOctets = 0;
    std::uint64_t dwInErrors = 0;
    std::uint64_t dwOutErrors = 0;
    std::uint64_t dwInUnknownProtos = 0;

    bool operator==(const IfRow&) const = default;
};

// One row of the IPv4 address table, one per address. Addresses and masks are in network byte
// order: the first octet is the first byte in memory.
struct IpAddrRow {
    std::uint32_t dwAddr = 0;
    std::uint32_t dwIndex = 0;
    std::uint32_t dwMask = 0;
    std::uint32_t dwBCastAddr = 0; // as the platform stores it; 0 when the link has none

    bool operator==(const IpAddrRow&) const = default;
};

enum class IpHelperStatus {
    Ok,
    NotSupported, // the platform offers no such tables (no netlink, no IP Helper)
    Unavailable,  // the tables cannot be read at all here: no socket could be had, access refused
    Failed,       // this read failed (the table changed on every retry, say); the rows are empty
                  // and must not be taken as a table, and a later read may well succeed
};

struct IfTable {
    IpHelperStatus status = IpHelperStatus::Failed;
    std::vector<IfRow> rows; // ascending dwIndex
};

struct IpAddrTable {
    IpHelperStatus status = IpHelperStatus::Failed;
    std::vector<IpAddrRow> rows; // ascending address (numeric, first octet most significant)
};

// The operating system's interface and IPv4 address tables. Each call is one fresh, consistent
// read; a backend that cannot produce a consistent table reports Failed rather than a partial one.
class IpHelper {
public:
    virtual ~IpHelper() = default;
    virtual IfTable readInterfaceTable() = 0;
    virtual IpAddrTable readAddressTable() = 0;
};

} // namespace lw
