/*
 * Each read counts itself, then answers with a pending failure first, else the oldest queued
 * table, else the current table. The part read only records which links were asked for before
 * handing over to the base class. The `fakes` helpers build rows in the layout those tables use.
 */
#include "fakes/FakeIpHelper.h"

#include <array>
#include <bit>
#include <string>

namespace lw {

namespace {

template <typename Row>
std::vector<Row> nextRows(std::deque<std::vector<Row>>& queue, const std::vector<Row>& current) {
    // With nothing queued, the current table is returned by value, so later `setInterfaces` calls
    // cannot change rows already handed out.
    if (queue.empty()) {
        return current;
    }
    std::vector<Row> rows = std::move(queue.front());
    queue.pop_front();
    return rows;
}

} // namespace

void FakeIpHelper::failInterfaceReads(int count, IpHelperStatus status) {
    interfaceFailures_ = {count, status};
}

void FakeIpHelper::failAddressReads(int count, IpHelperStatus status) {
    addressFailures_ = {count, status};
}

IfTable FakeIpHelper::readInterfaceTable() {
    ++interfaceReads_;
    // The read is counted before the failure check, so failed reads show up in `interfaceReads()`
    // too.
    if (interfaceFailures_.count > 0) {
        --interfaceFailures_.count;
        return {interfaceFailures_.status, {}};
    }
    return {IpHelperStatus::Ok, nextRows(queuedInterfaces_, interfaces_)};
}

IfTable FakeIpHelper::readInterfaceRows(std::span<const std::uint32_t> indices) {
    // Replaced, not appended: only the latest part read's indices are kept.
    askedLinks_.assign(indices.begin(), indices.end());
    return IpHelper::readInterfaceRows(indices);
}

IpAddrTable FakeIpHelper::readAddressTable() {
    ++addressReads_;
    if (addressFailures_.count > 0) {
        --addressFailures_.count;
        return {addressFailures_.status, {}};
    }
    return {IpHelperStatus::Ok, nextRows(queuedAddresses_, addresses_)};
}

namespace fakes {

std::uint32_t ipv4(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
    // Byte b0 lands at the lowest address, so on a little-endian host ipv4(192, 0, 2, 10) is
    // 0x0A0200C0.
    return std::bit_cast<std::uint32_t>(std::array<std::uint8_t, 4>{b0, b1, b2, b3});
}

IpAddrRow addressRow(std::uint32_t ifIndex, std::uint32_t addr, std::uint32_t mask) {
    return {.dwAddr = addr, .dwIndex = ifIndex, .dwMask = mask, .dwBCastAddr = addr | ~mask};
}

IfRow ethernetRow(std::uint32_t ifIndex, std::uint64_t inOctets, std::uint64_t outOctets) {
    return {.dwIndex = ifIndex,
            .dwType = 6,
            .dwOperStatus = 5,
            .dwInOctets = inOctets,
            .dwOutOctets = outOctets,
            // Known by name, as a link in software is: one that keeps its name keeps its identity.
            .name = "eth" + std::to_string(ifIndex)};
}

} // namespace fakes

} // namespace lw
