/*
 * Supplies the IP Helper reader as this platform's interface and address tables.
 */
#include "adapters/PlatformIpHelper.h"

#include "adapters/windows/WinIpHelper.h"

namespace lw {

std::unique_ptr<IpHelper> makePlatformIpHelper() {
    return std::make_unique<WinIpHelper>();
}

} // namespace lw
