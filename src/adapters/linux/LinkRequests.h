#pragma once

#include "adapters/linux/DumpDatagram.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace lw {

// Asking the kernel for a few links by index, each with a request of its own, all sent in one
// datagram: the cost follows the links asked for, not the links the host has. The kernel answers
// each request with the link, or with an error when it has no such link.

// Puts one RTM_GETLINK request per index into buffer, with the sequence numbers firstSequence,
// firstSequence + 1, ... Gives the bytes used, or 0 when they do not fit.
std::size_t putLinkRequests(std::span<const std::uint32_t> indices, std::uint32_t firstSequence,
                            void* buffer, std::size_t size);

// The answers to one such batch, as they come in.
struct LinkAnswers {
    std::uint32_t firstSequence = 0;
    std::uint32_t count = 0;
    std::uint32_t answered = 0;
    bool failed = false; // a request refused for another reason than a link that is gone

    bool complete() const { return answered == count; }
};

// Hands the links in one received datagram to onMessage (a libmnl callback) and counts every
// answer. False for a message that answers no request of the batch, comes from elsewhere or is
// malformed: the socket's state is then unknown.
bool takeLinkAnswers(const void* datagram, std::size_t length, std::uint32_t portId,
                     LinkAnswers& answers, DumpMessageCallback onMessage, void* sink);

} // namespace lw
