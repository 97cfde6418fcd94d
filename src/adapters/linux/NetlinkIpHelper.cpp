#include "adapters/linux/NetlinkIpHelper.h"

#include "adapters/linux/LinkMessage.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <iterator>
#include <libmnl/libmnl.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <tuple>

namespace lw {
namespace {

// A dump that keeps being interrupted means the tables are changing faster than they can be read;
// the caller keeps its previous table rather than waiting.
constexpr int kDumpAttempts = 4;

// The kernel fills at most 32 KiB per read of a dump (less for a smaller buffer), so a buffer this
// size takes each part whole and needs the fewest reads.
constexpr std::size_t kBufferSize = 32 * 1024;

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
    // order, which is by address with the first octet most significant.
    bool finish() {
        const auto key = [](const IpAddrRow& row) {
            return std::make_tuple(ntohl(row.dwAddr), row.dwIndex, ntohl(row.dwMask));
        };
        std::sort(rows.begin(), rows.end(),
                  [&](const IpAddrRow& a, const IpAddrRow& b) { return key(a) < key(b); });
        return true;
    }
};

// An NLMSG_ERROR in place of a dump: the request was refused.
int onError(const nlmsghdr* message, void*) {
    if (message->nlmsg_len < mnl_nlmsg_size(sizeof(nlmsgerr))) {
        errno = EBADMSG;
        return MNL_CB_ERROR;
    }
    const auto* error = static_cast<const nlmsgerr*>(mnl_nlmsg_get_payload(message));
    errno = -error->error;
    return error->error == 0 ? MNL_CB_STOP : MNL_CB_ERROR;
}

// libmnl takes NLMSG_DONE as success whatever it carries, but a dump that fails part way (a message
// too big for the buffer, say) ends with an NLMSG_DONE whose payload is the negative error.
int onDone(const nlmsghdr* message, void*) {
    if (mnl_nlmsg_get_payload_len(message) >= sizeof(int)) {
        const int error = *static_cast<const int*>(mnl_nlmsg_get_payload(message));
        if (error < 0) {
            errno = -error;
            return MNL_CB_ERROR;
        }
    }
    return MNL_CB_STOP;
}

// Whether the datagram holds the last message of the dump with this sequence number.
bool endsDump(const char* datagram, std::size_t length, std::uint32_t sequence) {
    auto remaining = static_cast<int>(length);
    for (auto* message = reinterpret_cast<const nlmsghdr*>(datagram);
         mnl_nlmsg_ok(message, remaining); message = mnl_nlmsg_next(message, &remaining)) {
        if (message->nlmsg_seq == sequence &&
            (message->nlmsg_type == NLMSG_DONE || message->nlmsg_type == NLMSG_ERROR)) {
            return true;
        }
    }
    return false;
}

} // namespace

void NetlinkIpHelper::SocketCloser::operator()(mnl_socket* socket) const noexcept {
    // Nothing can be done about a close that fails; the descriptor is gone either way.
    static_cast<void>(mnl_socket_close(socket));
}

NetlinkIpHelper::NetlinkIpHelper() : buffer_(kBufferSize) {
    socketStatus_ = openSocket();
}

IpHelperStatus NetlinkIpHelper::openSocket() {
    socket_.reset(mnl_socket_open2(NETLINK_ROUTE, SOCK_CLOEXEC));
    if (!socket_) {
        return errno == EPROTONOSUPPORT || errno == EAFNOSUPPORT ? IpHelperStatus::NotSupported
                                                                 : IpHelperStatus::Failed;
    }
    if (mnl_socket_bind(socket_.get(), 0, MNL_SOCKET_AUTOPID) < 0) {
        socket_.reset();
        return IpHelperStatus::Failed;
    }
    portId_ = mnl_socket_get_portid(socket_.get());
    return IpHelperStatus::Ok;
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
    if (!socket_) {
        return socketStatus_;
    }
    for (int attempt = 0; attempt < kDumpAttempts; ++attempt) {
        sink.rows.clear();
        const auto outcome = dumpOnce(requestType, &Sink::onMessage, &sink);
        if (outcome == DumpOutcome::Complete && sink.finish()) {
            return IpHelperStatus::Ok;
        }
        if (outcome == DumpOutcome::Broken) {
            // Whatever is still queued would be taken for the answer to the next request: start
            // over on a fresh socket. If none can be had, the tables are gone for good.
            socketStatus_ = openSocket();
            break;
        }
    }
    sink.rows.clear();
    return IpHelperStatus::Failed;
}

NetlinkIpHelper::DumpOutcome NetlinkIpHelper::dumpOnce(std::uint16_t requestType,
                                                       MessageCallback onMessage, void* sink) {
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
        // Indexed by message type (0 is unused, NLMSG_NOOP ignored). Given such a table, libmnl
        // uses none of its own handlers for the types the table covers.
        mnl_cb_t controls[] = {nullptr, nullptr, onError, onDone};
        static_assert(NLMSG_NOOP == 1 && NLMSG_ERROR == 2 && NLMSG_DONE == 3);
        const int result = mnl_cb_run2(buffer_.data(), static_cast<std::size_t>(received), sequence,
                                       portId_, onMessage, sink, controls, std::size(controls));
        if (result == MNL_CB_STOP) {
            return DumpOutcome::Complete;
        }
        if (result == MNL_CB_OK) {
            continue;
        }
        switch (errno) {
        case EINTR:
            // NLM_F_DUMP_INTR: the tables changed under the dump. The kernel still sends the rest,
            // which must be read off before the socket can carry the next request.
            return readToEndOfDump(sequence, static_cast<std::size_t>(received))
                       ? DumpOutcome::Spoilt
                       : DumpOutcome::Broken;
        case ESRCH:  // a message from another sender
        case EPROTO: // a message answering another request
        case EBADMSG:
            return DumpOutcome::Broken;
        default:
            // NLMSG_ERROR, or NLMSG_DONE with an error: the kernel has ended the dump.
            return DumpOutcome::Spoilt;
        }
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
