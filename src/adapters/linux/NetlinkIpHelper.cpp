#include "adapters/linux/NetlinkIpHelper.h"

#include "adapters/linux/DumpDatagram.h"
#include "adapters/linux/LinkMessage.h"
#include "adapters/linux/LinkRequests.h"

#include <algorithm>
#include <cerrno>
#include <libmnl/libmnl.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

namespace lw {
namespace {

// A dump that keeps being interrupted means the tables are changing faster than they can be read;
// the caller keeps its previous table rather than waiting.
constexpr int kDumpAttempts = 4;

// The kernel fills at most 32 KiB per read of a dump (less for a smaller buffer), so a buffer this
// size takes each part whole and needs the fewest reads.
constexpr std::size_t kBufferSize = 32 * 1024;

// Links asked for in one datagram. The kernel queues all the answers before the send returns, and
// a socket's queue holds some 200 KiB by default: a handful of links, each answer a few KiB at
// most, leaves room to spare.
constexpr std::size_t kLinksPerBatch = 8;

struct LinkSink {
    std::vector<IfRow>& rows;
    WirelessProbe& wireless;

    static int onMessage(const nlmsghdr* message, void* data) {
        auto& sink = *static_cast<LinkSink*>(data);
        if (auto row = ifRowFromLink(message, sink.wireless)) {
            sink.rows.push_back(*row);
        }
        return MNL_CB_OK;
    }

    // A dump the kernel did not flag can still be no table: one link twice is a torn read.
    bool finish() {
        std::sort(rows.begin(), rows.end(),
                  [](const IfRow& a, const IfRow& b) { return a.dwIndex < b.dwIndex; });
        return std::adjacent_find(rows.begin(), rows.end(), [](const IfRow& a, const IfRow& b) {
                   return a.dwIndex == b.dwIndex;
               }) == rows.end();
    }
};

struct AddressSink {
    std::vector<IpAddrRow>& rows;

    static int onMessage(const nlmsghdr* message, void* data) {
        auto& sink = *static_cast<AddressSink*>(data);
        if (auto row = addrRowFromMessage(message)) {
            sink.rows.push_back(*row);
        }
        return MNL_CB_OK;
    }

    // The same address may legitimately sit on two links, so there is nothing to check beyond the
    // order.
    bool finish() {
        std::sort(rows.begin(), rows.end(), addressOrder);
        return true;
    }
};

} // namespace

void NetlinkIpHelper::SocketCloser::operator()(mnl_socket* socket) const noexcept {
    // Nothing can be done about a close that fails; the descriptor is gone either way.
    static_cast<void>(mnl_socket_close(socket));
}

NetlinkIpHelper::NetlinkIpHelper() : buffer_(kBufferSize) {
    socketStatus_ = openSocket();
    if (socket_) {
        hadSocket_ = true;
    } else {
        reopen_.failed(ReopenSchedule::Clock::now());
    }
}

IpHelperStatus NetlinkIpHelper::openSocket() {
    socket_.reset(mnl_socket_open2(NETLINK_ROUTE, SOCK_CLOEXEC));
    if (!socket_) {
        return errno == EPROTONOSUPPORT || errno == EAFNOSUPPORT ? IpHelperStatus::NotSupported
                                                                 : IpHelperStatus::Unavailable;
    }
    if (mnl_socket_bind(socket_.get(), 0, MNL_SOCKET_AUTOPID) < 0) {
        socket_.reset();
        return IpHelperStatus::Unavailable;
    }
    portId_ = mnl_socket_get_portid(socket_.get());
    return IpHelperStatus::Ok;
}

IpHelperStatus NetlinkIpHelper::usableSocket() {
    if (socket_) {
        return IpHelperStatus::Ok;
    }
    if (socketStatus_ == IpHelperStatus::NotSupported) {
        return socketStatus_; // no later try can find the protocol
    }
    const auto now = ReopenSchedule::Clock::now();
    if (reopen_.due(now)) {
        socketStatus_ = openSocket();
        if (socket_) {
            hadSocket_ = true;
            reopen_.succeeded();
            return IpHelperStatus::Ok;
        }
        reopen_.failed(now);
    }
    // Once the tables were readable, a socket that cannot be had just now is a failed read that
    // a later one may well mend, not a platform without tables.
    return hadSocket_ ? IpHelperStatus::Failed : socketStatus_;
}

void NetlinkIpHelper::loseSocket() {
    // Whatever is still queued would be taken for the answer to the next request: the next read
    // starts over on a fresh socket.
    socket_.reset();
    socketStatus_ = IpHelperStatus::Failed;
}

IfTable NetlinkIpHelper::readInterfaceTable() {
    IfTable table;
    table.rows.reserve(lastLinkCount_);
    LinkSink sink{table.rows, wireless_};
    table.status = dumpWithRetries(RTM_GETLINK, sink);
    if (table.status == IpHelperStatus::Ok) {
        wireless_.forgetUnasked();
        lastLinkCount_ = table.rows.size();
    }
    return table;
}

IfTable NetlinkIpHelper::readInterfaceRows(std::span<const std::uint32_t> indices) {
    IfTable table;
    table.status = usableSocket();
    if (table.status != IpHelperStatus::Ok) {
        return table;
    }
    table.rows.reserve(indices.size());
    for (std::size_t start = 0; start < indices.size(); start += kLinksPerBatch) {
        const auto batch = indices.subspan(start, std::min(kLinksPerBatch, indices.size() - start));
        const DumpOutcome outcome = askLinks(batch, table.rows);
        if (outcome != DumpOutcome::Complete) {
            if (outcome == DumpOutcome::Broken) {
                loseSocket();
            }
            table.rows.clear();
            table.status = IpHelperStatus::Failed;
            return table;
        }
    }
    std::ranges::sort(table.rows, {}, &IfRow::dwIndex);
    wireless_.forgetUnasked();
    return table;
}

NetlinkIpHelper::DumpOutcome NetlinkIpHelper::askLinks(std::span<const std::uint32_t> indices,
                                                       std::vector<IfRow>& rows) {
    // The answers are matched by sequence number; 0 among them is harmless, as libmnl's check
    // does not see them.
    const std::uint32_t first = sequence_ + 1;
    sequence_ += static_cast<std::uint32_t>(indices.size());
    const std::size_t length = putLinkRequests(indices, first, buffer_.data(), buffer_.size());
    if (length == 0 || mnl_socket_sendto(socket_.get(), buffer_.data(), length) < 0) {
        return DumpOutcome::Broken;
    }
    LinkAnswers answers{first, static_cast<std::uint32_t>(indices.size())};
    LinkSink sink{rows, wireless_};
    while (!answers.complete()) {
        const ssize_t received = mnl_socket_recvfrom(socket_.get(), buffer_.data(), buffer_.size());
        if (received < 0 && errno == EINTR) {
            continue;
        }
        if (received <= 0 || !takeLinkAnswers(buffer_.data(), static_cast<std::size_t>(received),
                                              portId_, answers, &LinkSink::onMessage, &sink)) {
            return DumpOutcome::Broken;
        }
    }
    return answers.failed ? DumpOutcome::Spoilt : DumpOutcome::Complete;
}

IpAddrTable NetlinkIpHelper::readAddressTable() {
    IpAddrTable table;
    table.rows.reserve(lastAddressCount_);
    AddressSink sink{table.rows};
    table.status = dumpWithRetries(RTM_GETADDR, sink);
    if (table.status == IpHelperStatus::Ok) {
        lastAddressCount_ = table.rows.size();
    }
    return table;
}

template <typename Sink>
IpHelperStatus NetlinkIpHelper::dumpWithRetries(std::uint16_t requestType, Sink& sink) {
    if (const IpHelperStatus ready = usableSocket(); ready != IpHelperStatus::Ok) {
        return ready;
    }
    for (int attempt = 0; attempt < kDumpAttempts; ++attempt) {
        sink.rows.clear();
        const auto outcome = dumpOnce(requestType, &Sink::onMessage, &sink);
        if (outcome == DumpOutcome::Complete && sink.finish()) {
            return IpHelperStatus::Ok;
        }
        if (outcome == DumpOutcome::Broken) {
            loseSocket();
            break;
        }
    }
    sink.rows.clear();
    return IpHelperStatus::Failed;
}

NetlinkIpHelper::DumpOutcome NetlinkIpHelper::dumpOnce(std::uint16_t requestType,
                                                       DumpMessageCallback onMessage, void* sink) {
    const std::uint32_t sequence = nextSequence();
    nlmsghdr* request = mnl_nlmsg_put_header(buffer_.data());
    request->nlmsg_type = requestType;
    request->nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request->nlmsg_seq = sequence;
    if (requestType == RTM_GETLINK) {
        auto* link =
            static_cast<ifinfomsg*>(mnl_nlmsg_put_extra_header(request, sizeof(ifinfomsg)));
        link->ifi_family = AF_UNSPEC;
    } else {
        // Only IPv4 addresses: the kernel then walks the IPv4 table alone.
        auto* address =
            static_cast<ifaddrmsg*>(mnl_nlmsg_put_extra_header(request, sizeof(ifaddrmsg)));
        address->ifa_family = AF_INET;
    }
    if (mnl_socket_sendto(socket_.get(), request, request->nlmsg_len) < 0) {
        return DumpOutcome::Broken;
    }

    for (;;) {
        const ssize_t received = mnl_socket_recvfrom(socket_.get(), buffer_.data(), buffer_.size());
        if (received < 0 && errno == EINTR) {
            continue;
        }
        if (received <= 0) {
            return DumpOutcome::Broken; // including a part cut short by the buffer (ENOSPC)
        }
        const auto length = static_cast<std::size_t>(received);
        switch (takeDumpDatagram(buffer_.data(), length, sequence, portId_, onMessage, sink)) {
        case DumpStep::More:
            continue;
        case DumpStep::Complete:
            return DumpOutcome::Complete;
        case DumpStep::Interrupted:
            // The kernel still sends the rest, which must be read off before the socket can carry
            // the next request.
            return readToEndOfDump(sequence, length) ? DumpOutcome::Spoilt : DumpOutcome::Broken;
        case DumpStep::Ended:
            return DumpOutcome::Spoilt;
        case DumpStep::Foreign:
            return DumpOutcome::Broken;
        }
        return DumpOutcome::Broken;
    }
}

bool NetlinkIpHelper::readToEndOfDump(std::uint32_t sequence, std::size_t received) {
    while (!endsDump(buffer_.data(), received, sequence)) {
        const ssize_t next = mnl_socket_recvfrom(socket_.get(), buffer_.data(), buffer_.size());
        if (next < 0 && errno == EINTR) {
            received = 0;
            continue;
        }
        if (next <= 0) {
            return false;
        }
        received = static_cast<std::size_t>(next);
    }
    return true;
}

std::uint32_t NetlinkIpHelper::nextSequence() {
    // libmnl skips the sequence check for 0.
    if (++sequence_ == 0) {
        ++sequence_;
    }
    return sequence_;
}

} // namespace lw
