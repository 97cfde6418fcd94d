#pragma once

#include "adapters/IpHelper.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace lw {

// An IpHelper whose tables the test sets. Each read answers, in this order of precedence: a
// pending failure, then the oldest queued table, then the current table.
class FakeIpHelper : public IpHelper {
public:
    void setInterfaces(std::vector<IfRow> rows) { interfaces_ = std::move(rows); }
    void setAddresses(std::vector<IpAddrRow> rows) { addresses_ = std::move(rows); }

    // Tables for the next reads, one read each, before the current table applies again.
    void queueInterfaces(std::vector<IfRow> rows) { queuedInterfaces_.push_back(std::move(rows)); }
    void queueAddresses(std::vector<IpAddrRow> rows) {
        queuedAddresses_.push_back(std::move(rows));
    }

    // The next `count` reads of that table report `status` with no rows.
    void failInterfaceReads(int count, IpHelperStatus status = IpHelperStatus::Failed);
    void failAddressReads(int count, IpHelperStatus status = IpHelperStatus::Failed);

    // Reads of the interface table, whole or in part.
    int interfaceReads() const { return interfaceReads_; }
    int addressReads() const { return addressReads_; }
    // The links the latest part read asked for.
    const std::vector<std::uint32_t>& askedLinks() const { return askedLinks_; }

    IfTable readInterfaceTable() override;
    IpAddrTable readAddressTable() override;
    IfTable readInterfaceRows(std::span<const std::uint32_t> indices) override;

private:
    struct PendingFailures {
        int count = 0;
        IpHelperStatus status = IpHelperStatus::Failed;
    };

    std::vector<IfRow> interfaces_;
    std::vector<IpAddrRow> addresses_;
    std::deque<std::vector<IfRow>> queuedInterfaces_;
    std::deque<std::vector<IpAddrRow>> queuedAddresses_;
    PendingFailures interfaceFailures_;
    PendingFailures addressFailures_;
    int interfaceReads_ = 0;
    int addressReads_ = 0;
    std::vector<std::uint32_t> askedLinks_;
};

namespace fakes {

// An IPv4 address or mask as the platform stores it: network byte order, first octet first in
// memory.
std::uint32_t ipv4(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3);

// An address row whose broadcast field is derived the way Linux reports it for a plain
// subnet (address | ~mask).
IpAddrRow addressRow(std::uint32_t ifIndex, std::uint32_t addr, std::uint32_t mask);

// An operational Ethernet interface with the given byte counts.
IfRow ethernetRow(std::uint32_t ifIndex, std::uint64_t inOctets = 0, std::uint64_t outOctets = 0);

} // namespace fakes

} // namespace lw
