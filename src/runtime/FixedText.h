#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace lw {

// A text field of exactly N characters. Assigning pads with spaces on the right or cuts; a
// field that was never assigned holds N NUL characters, which trimming spaces does not remove.
template <std::size_t N>
class FixedText {
public:
    FixedText() { chars_.fill('\0'); }

    FixedText& operator=(std::string_view text) {
        chars_.fill(' ');
        text.copy(chars_.data(), N);
        return *this;
    }

    std::string str() const { return std::string(chars_.data(), N); }

private:
    std::array<char, N> chars_{};
};

// Removes leading and trailing spaces, and nothing else (no tabs, no NULs).
inline std::string trimSpaces(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

} // namespace lw
