/*
 * Turns numbers and times of day into the texts the windows show, and reads such texts back.
 * Formatting goes through groupDigits and, for doubles, through to_chars in fixed notation.
 * Parsing first splits a text with splitNumber into a sign and two digit runs. parseInteger then
 * rounds and range-checks them exactly in 64 unsigned bits, and parseDouble rebuilds them as plain
 * text for from_chars. Times written by formatTimeOfDay are found again by timeOfDayAtEnd, which
 * accepts only that exact layout.
 */
#include "runtime/ValueFormat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <system_error>

namespace lw {

namespace {

std::string_view decimalSeparatorOf(const NumberSettings& settings) {
    return settings.decimalSeparator.empty() ? std::string_view(".")
                                             : std::string_view(settings.decimalSeparator);
}

std::string_view amOf(const NumberSettings& settings) {
    return settings.amDesignator.empty() ? std::string_view("AM")
                                         : std::string_view(settings.amDesignator);
}

std::string_view pmOf(const NumberSettings& settings) {
    return settings.pmDesignator.empty() ? std::string_view("PM")
                                         : std::string_view(settings.pmDesignator);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Inserts the separator between groups of three, counted from the right.
std::string groupDigits(std::string_view digits, std::string_view separator) {
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 * separator.size());
    // The first group takes the length modulo three, or a full three. "1234567" gives lead 1 and
    // "1,234,567"; "123456" gives lead 3 and "123,456"; empty digits give empty text.
    std::size_t lead = digits.size() % 3;
    if (lead == 0) {
        lead = 3;
    }
    out.append(digits.substr(0, lead));
    for (std::size_t i = lead; i < digits.size(); i += 3) {
        out.append(separator);
        out.append(digits.substr(i, 3));
    }
    return out;
}

// The largest double has 309 integer digits; room for those, a sign and two decimals.
using DoubleBuffer = std::array<char, 400>;

// The exact decimal form of a finite double, rounded by to_chars: it rounds the exact binary
// value and sends exact ties to even, and unlike nearbyint it ignores the FPU rounding mode.
std::string fixedText(double value, int decimals) {
    // NaN and infinities are refused before to_chars, whose output for them would be letters
    // rather than digits.
    if (!std::isfinite(value)) {
        throw RangeError("number cannot be formatted");
    }
    DoubleBuffer buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    return std::string(buffer.data(), result.ptr);
}

// A number text taken apart: sign and the two digit runs, without separators or spaces.
struct NumberParts {
    bool negative = false;
    std::string integerDigits;
    std::string fractionDigits;
};

// Reads left to right as a small state machine. A sign is allowed only as the first non-space
// character. A group separator is allowed only right after an integer digit. A decimal separator
// is allowed once, and not while a group separator waits for its digit. With "," and ".", the text
// " -1,234.5 " gives negative, "1234" and "5". The texts "1,,2", "1,.5", "12," and a lone "-" all
// throw ConversionError.
NumberParts splitNumber(std::string_view text, const NumberSettings& settings) {
    const std::string_view group = settings.groupSeparator;
    const std::string_view decimal = decimalSeparatorOf(settings);
    NumberParts parts;
    bool signSeen = false;
    bool inFraction = false;
    bool afterDigit = false;   // the last thing that was not a space was a digit
    bool groupPending = false; // a group separator still waits for its next digit
    std::size_t i = 0;
    const auto fail = [&]() {
        return ConversionError("not a number: \"" + std::string(text) + "\"");
    };
    while (i < text.size()) {
        const char c = text[i];
        const std::string_view rest = text.substr(i);
        if (c == ' ') {
            ++i;
        } else if (isDigit(c)) {
            (inFraction ? parts.fractionDigits : parts.integerDigits).push_back(c);
            afterDigit = true;
            groupPending = false;
            ++i;
        } else if ((c == '-' || c == '+') && !signSeen && i == text.find_first_not_of(' ')) {
            parts.negative = c == '-';
            signSeen = true;
            ++i;
        } else if (!group.empty() && rest.starts_with(group)) {
            // Checked before the decimal separator: the texts read back are "#,###" output.
            if (!afterDigit || inFraction) {
                throw fail();
            }
            afterDigit = false;
            groupPending = true;
            i += group.size();
        } else if (rest.starts_with(decimal) && !inFraction && !groupPending) {
            inFraction = true;
            afterDigit = false;
            i += decimal.size();
        } else {
            throw fail();
        }
    }
    if (groupPending || (parts.integerDigits.empty() && parts.fractionDigits.empty())) {
        throw fail();
    }
    return parts;
}

template <typename T> T parseInteger(std::string_view text, const NumberSettings& settings) {
    const NumberParts parts = splitNumber(text, settings);
    // Accumulate the magnitude in 64 unsigned bits: it holds the magnitude of INT64_MIN.
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t magnitude = 0;
    bool tooBig = false;
    for (const char c : parts.integerDigits) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // This is magnitude * 10 + digit > kMax rearranged so that nothing wraps. More integer
        // digits than 64 bits can hold stop here as tooBig.
        if (magnitude > (kMax - digit) / 10) {
            tooBig = true;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    // Only the first decimal and whether any later decimal is nonzero matter. "2.5" stays 2, "3.5"
    // becomes 4, "2.51" becomes 3 and "2.49" stays 2. Rounding kMax up would wrap to 0, so that
    // case is marked too big instead.
    if (!tooBig && !parts.fractionDigits.empty()) {
        const char first = parts.fractionDigits.front();
        const bool beyondHalf = parts.fractionDigits.find_first_not_of('0', 1) != std::string::npos;
        const bool roundUp = first > '5' || (first == '5' && (beyondHalf || magnitude % 2 == 1));
        if (roundUp) {
            tooBig = magnitude == kMax;
            ++magnitude;
        }
    }
    const auto maxPositive = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    // A negative value may reach one past the positive maximum. For int32, "-2147483648" passes
    // with magnitude 2147483648, while "2147483648" throws.
    const std::uint64_t limit = parts.negative ? maxPositive + 1 : maxPositive;
    if (tooBig || magnitude > limit) {
        throw RangeError("number out of range: \"" + std::string(text) + "\"");
    }
    // A magnitude of zero returns here, so "-0" and "-0.4" both give 0.
    if (!parts.negative || magnitude == 0) {
        return static_cast<T>(magnitude);
    }
    // Negated in two steps so that the magnitude of the minimum never passes through T's maximum.
    return static_cast<T>(-static_cast<std::int64_t>(magnitude - 1) - 1);
}

// std::round sends halves away from zero. A tie is sent instead to twice the rounded half, which
// is even: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. At 2^52 and above every double is whole, so
// no tie can occur there.
double roundHalfEven(double value) {
    const double nearest = std::round(value);
    // Below 2^52 the difference is exact, so a tie is seen as exactly one half.
    if (std::fabs(nearest - value) == 0.5) {
        return 2.0 * std::round(value / 2.0);
    }
    return nearest;
}

template <typename T> T toInteger(double value) {
    if (!std::isfinite(value)) {
        throw RangeError("number out of range");
    }
    const double rounded = roundHalfEven(value);
    // The minimum is a power of two, exact in a double, and its negation bounds the maximum.
    constexpr double lowest = static_cast<double>(std::numeric_limits<T>::min());
    // The upper bound excludes 2^(bits-1). For int16, 32767.4 gives 32767, but 32767.5 rounds to
    // the even 32768 and throws.
    if (!(rounded >= lowest && rounded < -lowest)) {
        throw RangeError("number out of range");
    }
    return static_cast<T>(rounded);
}

void appendTwoDigits(std::string& out, int value) {
    out.push_back(static_cast<char>('0' + value / 10));
    out.push_back(static_cast<char>('0' + value % 10));
}

// "hh:mm:ss" with two ASCII digits each; the hour is still on the 12-hour clock.
std::optional<TimeOfDay> readClock(std::string_view clock) {
    // The fields sit at offsets 0, 3 and 6. The hour must be 1 to 12, so "00:30:00" and "13:00:00"
    // are rejected.
    if (clock.size() != 8 || clock[2] != ':' || clock[5] != ':') {
        return std::nullopt;
    }
    std::array<int, 3> fields{};
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const char tens = clock[k * 3];
        const char ones = clock[k * 3 + 1];
        if (!isDigit(tens) || !isDigit(ones)) {
            return std::nullopt;
        }
        fields[k] = (tens - '0') * 10 + (ones - '0');
    }
    if (fields[0] < 1 || fields[0] > 12 || fields[1] > 59 || fields[2] > 59) {
        return std::nullopt;
    }
    return TimeOfDay{fields[0], fields[1], fields[2]};
}

} // namespace

std::string formatGrouped(std::int64_t value, const NumberSettings& settings) {
    if (value == 0) {
        return {};
    }
    // Unsigned negation keeps INT64_MIN exact.
    const std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    // Twenty characters hold the longest uint64_t text, so to_chars never runs out of room. The
    // magnitude of INT64_MIN, 9223372036854775808, has 19 digits.
    std::array<char, 20> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), magnitude).ptr;
    const std::string grouped =
        groupDigits(std::string_view(digits.data(), end), settings.groupSeparator);
    return value < 0 ? "-" + grouped : grouped;
}

std::size_t characterCount(std::string_view text) {
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so the two-byte no-break
    // space counts as one character.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

int totalIncreaseGap(const NumberSettings& settings) {
    // Separators that look like a space: with them one space between total and increase reads
    // as one more group of the same number.
    static constexpr std::string_view kSpaceLike[] = {
        " ", "\u00A0", "\u2007", "\u2008", "\u2009", "\u200A", "\u202F", "\u205F", "\u3000"};
    const std::string_view separator = settings.groupSeparator;
    return std::ranges::find(kSpaceLike, separator) != std::end(kSpaceLike) ? 2 : 1;
}

std::string formatTotalAndIncrease(std::int64_t total, std::optional<std::int64_t> increase,
                                   const NumberSettings& settings) {
    const std::string increaseText = increase ? formatGrouped(*increase, settings) : std::string();
    // Width is counted in characters, so a multi-byte separator does not shift the column. With
    // ",", an increase of 1234 gives "1,234", which has 5 characters and gets 5 spaces: a total of
    // 56789 yields "56,789     1,234". An increase of 0, or none, leaves 10 spaces and no digits.
    const auto length = static_cast<int>(characterCount(increaseText));
    const int spaces = increaseText.empty()
                           ? kIncreaseField
                           : std::max(kIncreaseField - length, totalIncreaseGap(settings));
    return formatGrouped(total, settings) + std::string(static_cast<std::size_t>(spaces), ' ') +
           increaseText;
}

std::string formatGrouped(double value, const NumberSettings& settings) {
    // to_chars rounds ties to even, so 2.5 gives "2". -0.4 gives "-0", which the check against "0"
    // turns into empty text, as for a true zero.
    const std::string text = fixedText(value, 0);
    const bool negative = text.front() == '-';
    const std::string_view digits = std::string_view(text).substr(negative ? 1 : 0);
    if (digits == "0") {
        return {};
    }
    const std::string grouped = groupDigits(digits, settings.groupSeparator);
    return negative ? "-" + grouped : grouped;
}

std::string formatFixed2(double value, const NumberSettings& settings) {
    const std::string text = fixedText(value, 2);
    const bool negative = text.front() == '-';
    const std::string_view unsignedText = std::string_view(text).substr(negative ? 1 : 0);
    // With two decimals the text always holds a '.', so point is never npos. 1234.567 becomes
    // "1234.57" and then "1,234.57".
    const std::size_t point = unsignedText.find('.');
    const std::string_view integerDigits = unsignedText.substr(0, point);
    const std::string_view decimals = unsignedText.substr(point + 1);
    std::string out;
    // -0.004 rounds to zero: "-0.00" would claim a sign the shown value does not have.
    if (negative && (integerDigits != "0" || decimals != "00")) {
        out.push_back('-');
    }
    out += groupDigits(integerDigits, settings.groupSeparator);
    out += decimalSeparatorOf(settings);
    out += decimals;
    return out;
}

std::string formatTimeOfDay(TimeOfDay time, const NumberSettings& settings) {
    if (time.hour < 0 || time.hour > 23 || time.minute < 0 || time.minute > 59 || time.second < 0 ||
        time.second > 59) {
        throw RangeError("time of day out of range");
    }
    // Hour 0 shows as 12 AM, hour 12 as 12 PM and hour 13 as 01 PM.
    const int hour12 = time.hour % 12 == 0 ? 12 : time.hour % 12;
    std::string out;
    appendTwoDigits(out, hour12);
    out.push_back(':');
    appendTwoDigits(out, time.minute);
    out.push_back(':');
    appendTwoDigits(out, time.second);
    out.push_back(' ');
    out += time.hour < 12 ? amOf(settings) : pmOf(settings);
    return out;
}

std::optional<TimeOfDay> timeOfDayAtEnd(std::string_view text, const NumberSettings& settings) {
    std::optional<TimeOfDay> found;
    int matches = 0;
    for (const bool pm : {false, true}) {
        const std::string_view designator = pm ? pmOf(settings) : amOf(settings);
        // The text must end in eight clock characters, one space and the designator. The character
        // right before the designator must be that space.
        const std::size_t tail = 8 + 1 + designator.size();
        if (text.size() < tail || !text.ends_with(designator) ||
            text[text.size() - designator.size() - 1] != ' ') {
            continue;
        }
        auto time = readClock(text.substr(text.size() - tail, 8));
        if (!time) {
            continue;
        }
        // Converts back to the 24-hour clock: "12:05:00 AM" gives 0:05:00, and "01:00:00 PM" gives
        // 13:00:00.
        time->hour = time->hour % 12 + (pm ? 12 : 0);
        found = time;
        ++matches;
    }
    // Equal designators cannot tell morning from afternoon.
    return matches == 1 ? found : std::nullopt;
}

std::int64_t secondsBetween(TimeOfDay from, TimeOfDay to) {
    // From 23:00:00 to 01:00:00 gives -79200.
    return static_cast<std::int64_t>(to.secondsSinceMidnight()) - from.secondsSinceMidnight();
}

std::string decimalText(std::int64_t value) {
    std::array<char, 20> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    return std::string(buffer.data(), end);
}

double parseDouble(std::string_view text, const NumberSettings& settings) {
    const NumberParts parts = splitNumber(text, settings);
    // from_chars takes neither '+' nor separators, so the parts are rebuilt as plain
    // "-digits.digits". An empty integer run becomes "0", so ".5" reads as 0.5.
    std::string plain = parts.negative ? "-" : "";
    plain += parts.integerDigits.empty() ? "0" : parts.integerDigits;
    if (!parts.fractionDigits.empty()) {
        plain += '.';
        plain += parts.fractionDigits;
    }
    double value = 0.0;
    const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // A magnitude beyond what a double holds, such as 400 integer digits, is a RangeError rather
    // than an infinity.
    if (result.ec == std::errc::result_out_of_range) {
        throw RangeError("number out of range: \"" + std::string(text) + "\"");
    }
    if (result.ec != std::errc() || result.ptr != plain.data() + plain.size()) {
        throw ConversionError("not a number: \"" + std::string(text) + "\"");
    }
    return value;
}

std::int32_t parseInt32(std::string_view text, const NumberSettings& settings) {
    return parseInteger<std::int32_t>(text, settings);
}

std::int64_t parseInt64(std::string_view text, const NumberSettings& settings) {
    return parseInteger<std::int64_t>(text, settings);
}

std::int16_t toInt16(double value) {
    return toInteger<std::int16_t>(value);
}
std::int32_t toInt32(double value) {
    return toInteger<std::int32_t>(value);
}
std::int64_t toInt64(double value) {
    return toInteger<std::int64_t>(value);
}

double divide(double a, double b) {
    // Both 0.0 and -0.0 are caught before dividing. A finite pair can still overflow, such as
    // 1e308 / 1e-10, and a NaN argument gives a NaN quotient; both are caught below.
    if (b == 0.0) {
        throw RangeError("division by zero");
    }
    const double quotient = a / b;
    if (!std::isfinite(quotient)) {
        throw RangeError("quotient out of range");
    }
    return quotient;
}

} // namespace lw
