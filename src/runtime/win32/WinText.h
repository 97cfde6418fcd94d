#pragma once

#include <string>
#include <string_view>

namespace lw::win32 {

// The model speaks UTF-8, the Windows API UTF-16: these convert at the boundary. Invalid input
// becomes U+FFFD rather than a failure, as a caption must always show something.
std::wstring wide(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

} // namespace lw::win32
