#include "adapters/linux/DumpDatagram.h"

#include <cerrno>
#include <iterator>
#include <libmnl/libmnl.h>
#include <linux/netlink.h>

namespace lw {
namespace {

struct Reading {
    DumpMessageCallback onMessage;
    void* sink;
    DumpStep end = DumpStep::More; // set by the control messages
};

int onData(const nlmsghdr* message, void* data) {
    const auto& reading = *static_cast<Reading*>(data);
    return reading.onMessage(message, reading.sink);
}

// An NLMSG_ERROR in a dump's place: the request was refused, or the dump ended early.
int onError(const nlmsghdr* message, void* data) {
    auto& reading = *static_cast<Reading*>(data);
    reading.end =
        message->nlmsg_len < mnl_nlmsg_size(sizeof(nlmsgerr)) ? DumpStep::Foreign : DumpStep::Ended;
    return MNL_CB_ERROR;
}

// libmnl takes NLMSG_DONE as success whatever it carries, but a dump that fails part way (a message
// too big for the buffer, say) ends with an NLMSG_DONE whose payload is the negative error.
int onDone(const nlmsghdr* message, void* data) {
    auto& reading = *static_cast<Reading*>(data);
    if (mnl_nlmsg_get_payload_len(message) >= sizeof(int) &&
        *static_cast<const int*>(mnl_nlmsg_get_payload(message)) < 0) {
        reading.end = DumpStep::Ended;
        return MNL_CB_ERROR;
    }
    reading.end = DumpStep::Complete;
    return MNL_CB_STOP;
}

} // namespace

DumpStep takeDumpDatagram(const void* datagram, std::size_t length, std::uint32_t sequence,
                          std::uint32_t portId, DumpMessageCallback onMessage, void* sink) {
    Reading reading{onMessage, sink};
    // Indexed by message type (0 is unused, NLMSG_NOOP ignored). Given such a table, libmnl uses
    // none of its own handlers for the types the table covers.
    mnl_cb_t controls[] = {nullptr, nullptr, onError, onDone};
    static_assert(NLMSG_NOOP == 1 && NLMSG_ERROR == 2 && NLMSG_DONE == 3);

    const int result = mnl_cb_run2(datagram, length, sequence, portId, onData, &reading, controls,
                                   std::size(controls));
    if (result == MNL_CB_OK) {
        return DumpStep::More;
    }
    if (reading.end != DumpStep::More) {
        return reading.end;
    }
    // libmnl checks the flag, the port and the sequence itself, before any callback runs.
    return result == MNL_CB_ERROR && errno == EINTR ? DumpStep::Interrupted : DumpStep::Foreign;
}

bool endsDump(const void* datagram, std::size_t length, std::uint32_t sequence) {
    auto remaining = static_cast<int>(length);
    for (auto* message = static_cast<const nlmsghdr*>(datagram); mnl_nlmsg_ok(message, remaining);
         message = mnl_nlmsg_next(message, &remaining)) {
        if (message->nlmsg_seq == sequence &&
            (message->nlmsg_type == NLMSG_DONE || message->nlmsg_type == NLMSG_ERROR)) {
            return true;
        }
    }
    return false;
}

} // namespace lw
