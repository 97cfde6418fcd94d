#pragma once

#include "adapters/IpHelper.h"

#include <memory>

namespace lw {

// The operating system's own tables: rtnetlink on Linux, IP Helper on Windows. Each platform's
// folder defines it; CMake builds the one for the target.
std::unique_ptr<IpHelper> makePlatformIpHelper();

} // namespace lw
