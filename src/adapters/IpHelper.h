#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace lw {

// The IANA ifType values the program tells apart (IfRow::dwType). Both backends report these and
// the monitor windows name them.
namespace IfType {
inline constexpr std::uint32_t Other = 1;
inline constexpr std::uint32_t Ethernet = 6;
inline constexpr std::uint32_t TokenRing = 9;
inline constexpr std::uint32_t Fddi = 15;
inline constexpr std::uint32_t Ppp = 23;
inline constexpr std::uint32_t Loopback = 24;
inline constexpr std::uint32_t Slip = 28;
inline constexpr std::uint32_t Wireless = 71;
inline constexpr std::uint32_t Tunnel = 131;
} // namespace IfType

// The 0..5 scale of operational status (IfRow::dwOperStatus) the monitor windows name. Each
// backend maps its platform's states onto it; no platform state maps to Connected.
namespace OperStatus {
inline constexpr std::uint32_t NotOperational = 0;
inline constexpr std::uint32_t Unreachable = 1;
inline constexpr std::uint32_t Disconnected = 2;
inline constexpr std::uint32_t Connecting = 3;
inline constexpr std::uint32_t Connected = 4;
inline constexpr std::uint32_t Operational = 5;
} // namespace OperStatus

// One row of the interface table, one per link.
struct IfRow {
    std::uint32_t dwIndex = 0;
    std::uint32_t dwType = 0;       // IfType
    std::uint32_t dwOperStatus = 0; // OperStatus
    std::uint64_t dwInOctets = 0;
    std::uint64_t dwOutOctets = 0;
    std::uint64_t dwInErrors = 0;
    std::uint64_t dwOutErrors = 0;
    std::uint64_t dwInUnknownProtos = 0;
    // What names the adapter across reboots and index changes (adaptorIdentity). The hardware
    // address is that of a physical link only: bridges, VLANs and virtual pairs share their
    // port's address or change it as ports come and go, so their name tells them apart better.
    std::string name{}; // the interface name (Linux), the adapter's alias (Windows)
    std::array<std::uint8_t, 32> hardwareAddress{};
    std::uint8_t hardwareLength = 0;
    bool physical = false; // a link of a device (Ethernet, wireless), not one made in software

    bool operator==(const IfRow&) const = default;
};

// The adapter's identity: "hw-" and its hardware address in hex pairs joined by '-' when it has
// one that is not all zero, else "name-" and its name.
inline std::string adaptorIdentity(const IfRow& row) {
    constexpr char hex[] = "0123456789abcdef";
    std::string identity;
    bool nonZero = false;
    for (std::size_t i = 0; i < row.hardwareLength && i < row.hardwareAddress.size(); ++i) {
        const std::uint8_t byte = row.hardwareAddress[i];
        nonZero = nonZero || byte != 0;
        identity += identity.empty() ? "hw-" : "-";
        identity += hex[byte >> 4];
        identity += hex[byte & 0xF];
    }
    return nonZero ? identity : "name-" + row.name;
}

// One row of the IPv4 address table, one per address. Addresses and masks are in network byte
// order: the first octet is the first byte in memory.
struct IpAddrRow {
    std::uint32_t dwAddr = 0;
    std::uint32_t dwIndex = 0;
    std::uint32_t dwMask = 0;
    std::uint32_t dwBCastAddr = 0; // as the platform stores it; 0 when the link has none

    bool operator==(const IpAddrRow&) const = default;
};

// A value stored in network byte order, read with its first octet most significant. Byte by byte,
// so it holds on any host and needs no platform header.
inline std::uint32_t hostOrder(std::uint32_t networkOrder) {
    std::array<std::uint8_t, 4> bytes{};
    std::memcpy(bytes.data(), &networkOrder, bytes.size());
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
           std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// The order of every backend's address table: numeric by address, then by link and mask, so that
// equal tables read the same on every platform.
inline bool addressOrder(const IpAddrRow& a, const IpAddrRow& b) {
    return std::make_tuple(hostOrder(a.dwAddr), a.dwIndex, hostOrder(a.dwMask)) <
           std::make_tuple(hostOrder(b.dwAddr), b.dwIndex, hostOrder(b.dwMask));
}

enum class IpHelperStatus {
    Ok,
    NotSupported, // the platform offers no such tables (no netlink, no IP Helper)
    Unavailable,  // the tables cannot be read at all here: no socket could be had, access refused
    Failed,       // this read failed (the table changed on every retry, say); the rows are empty
                  // and must not be taken as a table, and a later read may well succeed
};

// For traces: the status as one word.
constexpr const char* statusName(IpHelperStatus status) {
    switch (status) {
    case IpHelperStatus::Ok:
        return "ok";
    case IpHelperStatus::NotSupported:
        return "not supported";
    case IpHelperStatus::Unavailable:
        return "unavailable";
    case IpHelperStatus::Failed:
        return "failed";
    }
    return "unknown";
}

struct IfTable {
    IpHelperStatus status = IpHelperStatus::Failed;
    std::vector<IfRow> rows; // ascending dwIndex
};

struct IpAddrTable {
    IpHelperStatus status = IpHelperStatus::Failed;
    std::vector<IpAddrRow> rows; // in addressOrder
};

// The adapters' records as built from one snapshot of both tables (clsIPStatistics).
struct AdaptorRecords;

// What one reader built from a snapshot, kept for the others that read the same snapshot.
class BuiltRecords {
public:
    std::shared_ptr<const AdaptorRecords> get(std::uint64_t snapshot) const {
        return snapshot != 0 && snapshot == snapshot_ ? records_ : nullptr;
    }
    void keep(std::uint64_t snapshot, std::shared_ptr<const AdaptorRecords> records) {
        if (snapshot != 0) {
            snapshot_ = snapshot;
            records_ = std::move(records);
        }
    }
    void clear() {
        snapshot_ = 0;
        records_.reset();
    }

private:
    std::uint64_t snapshot_ = 0;
    std::shared_ptr<const AdaptorRecords> records_;
};

// The operating system's interface and IPv4 address tables. Each call is one fresh, consistent
// read; a backend that cannot produce a consistent table reports Failed rather than a partial one.
class IpHelper {
public:
    virtual ~IpHelper() = default;
    virtual IfTable readInterfaceTable() = 0;
    virtual IpAddrTable readAddressTable() = 0;

    // The rows of just these links (ascending, each once), in ascending index like the whole
    // table; a link that is gone by now has no row. A backend that can ask for one link at a time
    // does so, so that links nobody shows cost nothing; this one reads the whole table.
    virtual IfTable readInterfaceRows(std::span<const std::uint32_t> indices) {
        IfTable table = readInterfaceTable();
        std::erase_if(table.rows, [indices](const IfRow& row) {
            return !std::binary_search(indices.begin(), indices.end(), row.dwIndex);
        });
        return table;
    }

    // Something new is being built on the tables (a window set, a window): its next reads must
    // see the tables as they are now, not a snapshot that others share. Only a sharing layer
    // has anything to do.
    virtual void readAfresh() {}

    // Where reads are shared, the snapshot that the next reads come from (0 when none is current,
    // and always 0 where every read is fresh). Every window builds the same records from one
    // snapshot: the first to build them keeps them here, the others take them.
    virtual std::uint64_t snapshotId() const { return 0; }
    virtual std::shared_ptr<const AdaptorRecords> builtRecords(std::uint64_t /*snapshot*/) const {
        return nullptr;
    }
    virtual void keepRecords(std::uint64_t /*snapshot*/,
                             std::shared_ptr<const AdaptorRecords> /*records*/) {}
};

} // namespace lw
