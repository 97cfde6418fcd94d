#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace lw::fuzzing {

// Takes typed values off the front of a fuzz input; once it runs dry every value is 0 or empty,
// so any input is a complete, valid sequence of choices.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return size_ == 0; }

    template <typename T> T take() {
        using Unsigned = std::make_unsigned_t<T>;
        Unsigned value = 0;
        for (std::size_t i = 0; i < sizeof(T) && size_ > 0; ++i) {
            value = static_cast<Unsigned>(value | static_cast<Unsigned>(*data_) << (8 * i));
            ++data_;
            --size_;
        }
        return static_cast<T>(value);
    }

    // A short text whose length comes first.
    std::string text(std::size_t most) {
        const std::size_t length = std::min<std::size_t>(take<std::uint8_t>() % (most + 1), size_);
        std::string result(reinterpret_cast<const char*>(data_), length);
        data_ += length;
        size_ -= length;
        return result;
    }

    std::string_view rest() {
        std::string_view all(reinterpret_cast<const char*>(data_), size_);
        data_ += size_;
        size_ = 0;
        return all;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

} // namespace lw::fuzzing
