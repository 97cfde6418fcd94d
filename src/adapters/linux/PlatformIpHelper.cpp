/*
 * Supplies the netlink reader as this platform's interface and address tables.
 */
#include "adapters/PlatformIpHelper.h"

#include "adapters/linux/NetlinkIpHelper.h"

namespace lw {

std::unique_ptr<IpHelper> makePlatformIpHelper() {
    return std::make_unique<NetlinkIpHelper>();
}

} // namespace lw
