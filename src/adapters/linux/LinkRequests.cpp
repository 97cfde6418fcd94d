/*
 * Builds one batch of RTM_GETLINK requests and reads its answers back. putLinkRequests packs one
 * request per index into the buffer with consecutive sequence numbers. takeLinkAnswers then walks
 * each received datagram and matches every answer to its request by port and sequence offset. It
 * hands links on, marks errors other than ENODEV as failed and counts each answer, so the caller
 * keeps receiving until complete() holds.
 */
#include "adapters/linux/LinkRequests.h"

#include <cerrno>
#include <libmnl/libmnl.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

namespace lw {

std::size_t putLinkRequests(std::span<const std::uint32_t> indices, std::uint32_t firstSequence,
                            void* buffer, std::size_t size) {
    // Each request is an aligned header plus an aligned ifinfomsg with no attributes, so every
    // request has exactly this size.
    constexpr std::size_t kRequestSize = MNL_ALIGN(sizeof(nlmsghdr)) + MNL_ALIGN(sizeof(ifinfomsg));
    // Comparing by division keeps indices.size() * kRequestSize from overflowing.
    if (indices.size() > size / kRequestSize) {
        return 0;
    }
    auto* next = static_cast<char*>(buffer);
    std::uint32_t sequence = firstSequence;
    for (const std::uint32_t index : indices) {
        nlmsghdr* request = mnl_nlmsg_put_header(next);
        request->nlmsg_type = RTM_GETLINK;
        request->nlmsg_flags = NLM_F_REQUEST;
        request->nlmsg_seq = sequence++;
        auto* link =
            static_cast<ifinfomsg*>(mnl_nlmsg_put_extra_header(request, sizeof(ifinfomsg)));
        link->ifi_family = AF_UNSPEC;
        link->ifi_index = static_cast<int>(index);
        // nlmsg_len already includes the aligned extra header, so the next request starts directly
        // after this one.
        next += request->nlmsg_len;
    }
    return static_cast<std::size_t>(next - static_cast<char*>(buffer));
}

bool takeLinkAnswers(const void* datagram, std::size_t length, std::uint32_t portId,
                     LinkAnswers& answers, DumpMessageCallback onMessage, void* sink) {
    auto remaining = static_cast<int>(length);
    const auto* message = static_cast<const nlmsghdr*>(datagram);
    for (; mnl_nlmsg_ok(message, remaining); message = mnl_nlmsg_next(message, &remaining)) {
        // Unsigned: a sequence number below the batch's wraps to a large offset.
        const std::uint32_t offset = message->nlmsg_seq - answers.firstSequence;
        if (message->nlmsg_pid != portId || offset >= answers.count ||
            answers.answered == answers.count) {
            return false;
        }
        if (message->nlmsg_type == NLMSG_ERROR) {
            if (message->nlmsg_len < mnl_nlmsg_size(sizeof(nlmsgerr))) {
                return false;
            }
            const auto* error = static_cast<const nlmsgerr*>(mnl_nlmsg_get_payload(message));
            // ENODEV: the link went between the address read and this one, as links do.
            if (error->error != 0 && error->error != -ENODEV) {
                answers.failed = true;
            }
        } else if (message->nlmsg_type == RTM_NEWLINK) {
            onMessage(message, sink);
        } else {
            return false;
        }
        // Both refusals and links count, so a batch whose links are gone still completes.
        ++answers.answered;
    }
    // Whatever is left is too short to be a message.
    return remaining == 0;
}

} // namespace lw
