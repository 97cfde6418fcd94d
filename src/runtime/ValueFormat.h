#pragma once

#include "runtime/Failure.h"
#include "runtime/NumberSettings.h"
#include "runtime/TimeOfDay.h"

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lw {

// Number and time texts as the windows show them, and the conversions the sampler relies on.
// Everything here is a pure function of its arguments: no locale state, no clock.
// Separators and designators are UTF-8 byte strings and may be several bytes long. An empty
// decimal separator or designator falls back to ".", "AM" or "PM", so what is written can be
// read back; an empty group separator means no grouping.

// "#,###": grouped by threes, a leading "-" for negatives, and empty text for 0.
std::string formatGrouped(std::int64_t value, const NumberSettings& settings);
// The same after rounding to the nearest integer, halves to even (2.5 -> "2", 3.5 -> "4").
// Throws RangeError for NaN and infinities.
std::string formatGrouped(double value, const NumberSettings& settings);

// A total label's text: the total grouped, then the increase grouped (nothing for an increase of
// 0 or none yet) right-aligned in a field of kIncreaseField characters. However long the
// increase, spaces set it apart from the total: at least one, and two where the group separator
// is itself a space, so that a reader can always tell where the total ends.
inline constexpr int kIncreaseField = 10;
std::string formatTotalAndIncrease(std::int64_t total, std::optional<std::int64_t> increase,
                                   const NumberSettings& settings);
// The fewest spaces formatTotalAndIncrease puts between a total and its increase.
int totalIncreaseGap(const NumberSettings& settings);
// Characters, not bytes, of a UTF-8 text.
std::size_t characterCount(std::string_view text);

// "#,##0.00": grouped, at least one integer digit, two decimals. The double's exact binary value
// is rounded to the nearest hundredth, an exact tie going to the even hundredth (0.125 ->
// "0.12"); a value that rounds to zero shows no sign. Throws RangeError for NaN and infinities.
std::string formatFixed2(double value, const NumberSettings& settings);

// "hh:mm:ss AMPM" on the 12-hour clock. Throws RangeError for a field out of its range.
std::string formatTimeOfDay(TimeOfDay time, const NumberSettings& settings);

// Reads the "hh:mm:ss DESIGNATOR" that formatTimeOfDay put at the end of a text; whatever comes
// before it is ignored. nullopt when the end of the text is no such time.
std::optional<TimeOfDay> timeOfDayAtEnd(std::string_view text, const NumberSettings& settings);

// to - from in whole seconds; negative when `to` lies earlier in the day.
std::int64_t secondsBetween(TimeOfDay from, TimeOfDay to);

// Plain decimal digits, a leading "-" for negatives, no grouping.
std::string decimalText(std::int64_t value);

// Text to number. Spaces around and between the digits and group separators between digits are
// accepted, as is one leading sign. A fraction given to an integer parser rounds half to even.
// Throw ConversionError for empty, blank or non-numeric text and RangeError for a value outside
// the target type. The integer parsers are exact over their whole range.
double parseDouble(std::string_view text, const NumberSettings& settings);
std::int32_t parseInt32(std::string_view text, const NumberSettings& settings);
std::int64_t parseInt64(std::string_view text, const NumberSettings& settings);

// Floating point to integer: nearest, halves to even. RangeError outside the range and for NaN
// and infinities.
std::int16_t toInt16(double value);
std::int32_t toInt32(double value);
std::int64_t toInt64(double value);

template <typename T>
concept CheckedInteger =
    std::same_as<T, std::int16_t> || std::same_as<T, std::int32_t> || std::same_as<T, std::int64_t>;

// Sums, differences and products that throw RangeError instead of wrapping.
template <CheckedInteger T> T checkedAdd(T a, T b) {
    T result{};
    if (__builtin_add_overflow(a, b, &result)) {
        throw RangeError("integer sum out of range");
    }
    return result;
}

template <CheckedInteger T> T checkedSub(T a, T b) {
    T result{};
    if (__builtin_sub_overflow(a, b, &result)) {
        throw RangeError("integer difference out of range");
    }
    return result;
}

template <CheckedInteger T> T checkedMul(T a, T b) {
    T result{};
    if (__builtin_mul_overflow(a, b, &result)) {
        throw RangeError("integer product out of range");
    }
    return result;
}

// a / b; RangeError for a zero divisor and for a quotient that is not finite.
double divide(double a, double b);

} // namespace lw
