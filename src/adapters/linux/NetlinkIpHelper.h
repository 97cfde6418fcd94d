#pragma once

#include "adapters/IpHelper.h"
#include "adapters/linux/DumpDatagram.h"
#include "adapters/linux/ReopenSchedule.h"
#include "adapters/linux/WirelessProbe.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct mnl_socket;

namespace lw {

// The interface and IPv4 address tables read from the kernel over one rtnetlink socket: one link
// dump per interface table, one IPv4 address dump per address table, and for the rows of a few
// links one request per link, all in one datagram. The socket is opened once and belongs to the
// network namespace of the thread that constructs the object; one that is lost (its state unknown
// after a stray message, say) is replaced on a later read, tried again after a short, growing wait
// while that fails. Not thread-safe: one instance per thread that reads.
class NetlinkIpHelper final : public IpHelper {
public:
    NetlinkIpHelper();

    NetlinkIpHelper(const NetlinkIpHelper&) = delete;
    NetlinkIpHelper& operator=(const NetlinkIpHelper&) = delete;

    IfTable readInterfaceTable() override;
    IpAddrTable readAddressTable() override;
    IfTable readInterfaceRows(std::span<const std::uint32_t> indices) override;

private:
    struct SocketCloser {
        void operator()(mnl_socket* socket) const noexcept;
    };

    enum class DumpOutcome {
        Complete,
        Spoilt, // interrupted by a change or ended by an error; the socket is ready for the next
        Broken, // the socket is in an unknown state
    };

    IpHelperStatus openSocket();
    // Ok with a socket to use; otherwise what a read reports meanwhile.
    IpHelperStatus usableSocket();
    void loseSocket();
    DumpOutcome askLinks(std::span<const std::uint32_t> indices, std::vector<IfRow>& rows);
    template <typename Sink> IpHelperStatus dumpWithRetries(std::uint16_t requestType, Sink& sink);
    DumpOutcome dumpOnce(std::uint16_t requestType, DumpMessageCallback onMessage, void* sink);
    bool readToEndOfDump(std::uint32_t sequence, std::size_t received);
    std::uint32_t nextSequence();

    std::unique_ptr<mnl_socket, SocketCloser> socket_;
    IpHelperStatus socketStatus_ = IpHelperStatus::Failed; // of the latest try to open one
    bool hadSocket_ = false;
    ReopenSchedule reopen_;
    std::uint32_t portId_ = 0;
    std::uint32_t sequence_ = 0;
    std::vector<char> buffer_;
    WirelessProbe wireless_;
    std::size_t lastLinkCount_ = 0;
    std::size_t lastAddressCount_ = 0;
};

} // namespace lw
