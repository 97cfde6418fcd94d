#pragma once

#include <cstddef>
#include <cstdint>

struct nlmsghdr;

namespace lw {

// Where a netlink dump stands after one datagram of its answer.
enum class DumpStep {
    More,        // all well so far; the dump goes on in the next datagram
    Complete,    // the dump ended well
    Interrupted, // the kernel flagged a change under the dump (NLM_F_DUMP_INTR); the rest follows
    Ended,       // the kernel ended the dump with an error; nothing follows
    Foreign,     // a message of another request or sender, or a malformed one: the socket's
                 // state is unknown
};

using DumpMessageCallback = int (*)(const nlmsghdr*, void*);

// Hands the data messages of one received datagram to onMessage (a libmnl callback) after checking
// that each answers the request with this sequence number on this port.
DumpStep takeDumpDatagram(const void* datagram, std::size_t length, std::uint32_t sequence,
                          std::uint32_t portId, DumpMessageCallback onMessage, void* sink);

// Whether the datagram holds the closing message of the dump with this sequence number.
bool endsDump(const void* datagram, std::size_t length, std::uint32_t sequence);

} // namespace lw
