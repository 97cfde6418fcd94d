#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <libmnl/libmnl.h>
#include <linux/netlink.h>
#include <string>
#include <vector>

namespace lw::test {

// An rtnetlink message built the way the kernel lays one out. Its bytes are handed out in a heap
// block of exactly the message's length, so that AddressSanitizer reports any read past its end.
class NetlinkMessage {
public:
    template <typename Header>
    NetlinkMessage(std::uint16_t type, const Header& header) : scratch_(4096) {
        nlmsghdr* message = mnl_nlmsg_put_header(scratch_.data());
        message->nlmsg_type = type;
        std::memcpy(mnl_nlmsg_put_extra_header(message, sizeof header), &header, sizeof header);
    }

    NetlinkMessage& put(std::uint16_t type, const void* data, std::size_t size) {
        mnl_attr_put(message(), type, size, data);
        return *this;
    }
    template <typename Value> NetlinkMessage& put(std::uint16_t type, const Value& value) {
        return put(type, &value, sizeof value);
    }
    NetlinkMessage& putString(std::uint16_t type, const std::string& text) {
        mnl_attr_put_strz(message(), type, text.c_str());
        return *this;
    }

    // Header fields as the kernel fills them in its answers.
    NetlinkMessage& answering(std::uint32_t sequence, std::uint32_t portId,
                              std::uint16_t flags = 0) {
        message()->nlmsg_seq = sequence;
        message()->nlmsg_pid = portId;
        message()->nlmsg_flags = flags;
        return *this;
    }

    std::size_t length() const {
        return reinterpret_cast<const nlmsghdr*>(scratch_.data())->nlmsg_len;
    }

    // The message cut after `length` bytes, its header saying so, as a message read off a buffer
    // that ends there would be.
    std::vector<std::byte> cutAt(std::size_t length) const {
        std::vector<std::byte> bytes(length);
        std::memcpy(bytes.data(), scratch_.data(), length);
        reinterpret_cast<nlmsghdr*>(bytes.data())->nlmsg_len = static_cast<std::uint32_t>(length);
        return bytes;
    }
    std::vector<std::byte> bytes() const { return cutAt(length()); }

private:
    // Found afresh each time, so that a copy of the object builds on its own bytes.
    nlmsghdr* message() { return reinterpret_cast<nlmsghdr*>(scratch_.data()); }

    std::vector<std::uint64_t> scratch_; // 8-byte aligned, as netlink buffers are
};

inline const nlmsghdr* header(const std::vector<std::byte>& bytes) {
    return reinterpret_cast<const nlmsghdr*>(bytes.data());
}

} // namespace lw::test
