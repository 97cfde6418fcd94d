#pragma once

#include "adapters/IpHelper.h"

#include <optional>

struct nlmsghdr;

namespace lw {

class WirelessProbe;

// Conversion of one rtnetlink message into a table row, apart from the socket so that tests can
// feed it crafted messages and dumps captured from the kernel (tests/adapters/linux/captured). The message must be readable up to its nlmsg_len (as
// mnl_cb_run guarantees for what it hands on); nothing beyond nlmsg_len is read. A message of
// another type, or too short to hold its fixed header, gives no row; an attribute that is too short
// for its type is ignored.

// An RTM_NEWLINK message as an interface row.
std::optional<IfRow> ifRowFromLink(const nlmsghdr* message, WirelessProbe& wireless);

// An RTM_NEWADDR message of an IPv4 address as an address row.
std::optional<IpAddrRow> addrRowFromMessage(const nlmsghdr* message);

} // namespace lw
