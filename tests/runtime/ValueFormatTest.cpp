/*
 * Tests the helpers that turn counters and times into text and read them back. These cover "#,###"
 * and "#,##0.00" formatting under several separator settings, the combined total-and-increase
 * label, twelve-hour times and reading one from the end of a caption, parsing into int32, int64
 * and double, rounding conversion from double, and checked arithmetic. Most suites are tables run
 * through a parameterised test, each with a PrintTo that names cases in plain ASCII through
 * escaped. Round-trip tests tie the formatters to the parsers, so a change on either side shows up
 * there.
 */
#include "runtime/ValueFormat.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lw {
namespace {

using I64 = std::numeric_limits<std::int64_t>;
using I32 = std::numeric_limits<std::int32_t>;

// The default settings. The rows show it groups with ',' and uses '.' for decimals and "AM" and
// "PM" as designators. The fields go in that order: group separator, decimal separator, morning
// designator, afternoon designator.
const NumberSettings kUs{};
const NumberSettings kGerman{".", ",", "vorm.", "nachm."};
const NumberSettings kFrench{"\u202f", ",", "AM", "PM"};   // narrow no-break space, 3 bytes
const NumberSettings kSwiss{"'", ".", "", ""};             // empty designators fall back
const NumberSettings kJapanese{",", ".", "午前", "午後"};  // multi-byte designators
const NumberSettings kUngrouped{"", "", "a. m.", "p. m."}; // no grouping, "." fallback

// Test names stay plain ASCII: control bytes and UTF-8 show as \xNN.
std::string escaped(std::string_view text) {
    // Hex digits indexed by nibble value.
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes below 0x20 and from 0x7f up, which includes every byte of a multi-byte UTF-8
        // character, become "\x" plus two lowercase hex digits. So each of the three bytes of
        // kFrench's separator becomes its own escape.
        if (byte < 0x20 || byte >= 0x7f) {
            out += "\\x";
            // High nibble first, then the low one: byte 0xe2 gives "\xe2".
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

// --- "#,###" -------------------------------------------------------------------------------

struct GroupedIntCase {
    std::int64_t value;
    NumberSettings settings;
    std::string expected;
};

// Names the case by value and escaped separator, since one value appears under several settings.
void PrintTo(const GroupedIntCase& c, std::ostream* os) {
    *os << c.value << " sep[" << escaped(c.settings.groupSeparator) << "]";
}

class FormatGroupedInt : public testing::TestWithParam<GroupedIntCase> {};

// The rows show 0 giving empty text, since "#,###" has no required digit. A sign stays before the
// first group, and I64::min() formats whole without negating into overflow.
TEST_P(FormatGroupedInt, GroupsByThrees) {
    const auto& c = GetParam();
    EXPECT_EQ(formatGrouped(c.value, c.settings), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormatGroupedInt,
    testing::Values(GroupedIntCase{0, kUs, ""}, GroupedIntCase{7, kUs, "7"},
                    GroupedIntCase{999, kUs, "999"}, GroupedIntCase{1000, kUs, "1,000"},
                    GroupedIntCase{-512, kUs, "-512"}, GroupedIntCase{-1000, kUs, "-1,000"},
                    GroupedIntCase{123456789, kUs, "123,456,789"},
                    GroupedIntCase{1234567, kGerman, "1.234.567"},
                    GroupedIntCase{-1234567, kFrench, "-1\u202f234\u202f567"},
                    GroupedIntCase{1234567, kSwiss, "1'234'567"},
                    GroupedIntCase{1234567, kUngrouped, "1234567"},
                    GroupedIntCase{I64::max(), kUs, "9,223,372,036,854,775,807"},
                    GroupedIntCase{I64::min(), kUs, "-9,223,372,036,854,775,808"},
                    GroupedIntCase{I64::min(), kFrench,
                                   "-9\u202f223\u202f372\u202f036\u202f854\u202f775\u202f808"}));

struct GroupedDoubleCase {
    double value;
    std::string expected;
};

void PrintTo(const GroupedDoubleCase& c, std::ostream* os) {
    *os << c.value;
}

class FormatGroupedDouble : public testing::TestWithParam<GroupedDoubleCase> {};

// A double is rounded to the nearest integer with halves going to the even one, then grouped as
// integers are. For example, 2.5 gives "2" and 3.5 gives "4". Anything that rounds to 0, such as
// -0.4 or 0.5, gives empty text.
TEST_P(FormatGroupedDouble, RoundsHalfToEvenThenGroups) {
    const auto& c = GetParam();
    EXPECT_EQ(formatGrouped(c.value, kUs), c.expected);
}

// 0.49999999999999994 is the largest double below 0.5. Adding 0.5 to it rounds up to 1.0 in double
// arithmetic, so rounding by floor(x + 0.5) would wrongly write "1".
INSTANTIATE_TEST_SUITE_P(
    Table, FormatGroupedDouble,
    testing::Values(GroupedDoubleCase{0.0, ""}, GroupedDoubleCase{-0.4, ""},
                    GroupedDoubleCase{0.5, ""}, GroupedDoubleCase{1.5, "2"},
                    GroupedDoubleCase{2.5, "2"}, GroupedDoubleCase{3.5, "4"},
                    GroupedDoubleCase{-2.5, "-2"}, GroupedDoubleCase{-3.5, "-4"},
                    GroupedDoubleCase{0.49999999999999994, ""},
                    GroupedDoubleCase{1234567.49, "1,234,567"},
                    GroupedDoubleCase{-6000.0, "-6,000"},
                    // Past the int64 range the text is still the double's exact value.
                    GroupedDoubleCase{9223372036854775808.0, "9,223,372,036,854,775,808"},
                    GroupedDoubleCase{-1e20, "-100,000,000,000,000,000,000"}));

// --- total and increase ------------------------------------------------------------------

// Splits a total label's text where a reader would: at the first run of at least `gap` spaces.
// An ASCII space as group separator never comes twice in a row inside a number.
std::pair<std::string, std::string> splitTotal(const std::string& text, std::size_t gap) {
    // Finds where the first run of gap spaces begins. A longer run is found at its start too.
    const std::size_t at = text.find(std::string(gap, ' '));
    // No such run: the whole text is the total and the increase is empty.
    if (at == std::string::npos) {
        return {text, ""};
    }
    // Skips the rest of the run, which may be wider than gap, so the increase begins at its first
    // digit or sign. An all-space tail gives an empty increase, as for a zero or missing increase.
    const std::size_t increase = text.find_first_not_of(' ', at);
    return {text.substr(0, at), increase == std::string::npos ? "" : text.substr(increase)};
}

// Every (total, increase) pair from nothing up to a petabyte and 10 Gbit/s, under each locale's
// separator: the two are set apart, parse back to their numbers, and the increase still ends a
// field of 10 characters.
TEST(FormatTotalAndIncrease, TotalAndIncreaseAlwaysReadApart) {
    // Totals from nothing to 10^15 bytes. Increases include nullopt for no previous sample, zero,
    // a negative, and values on each side of a million, where the increase outgrows its
    // ten-character field.
    const std::int64_t totals[] = {0, 7, 1'234'567, 150'875'000'000, 1'000'000'000'000'000};
    const std::optional<std::int64_t> increases[] = {
        std::nullopt, 0, 512, -4'000, 999'999, 1'000'000, 12'345'678, 125'000'000, 1'250'000'000};
    // A plain ASCII space as separator is the hardest case: the gap must be wider than one space,
    // or a reader would take it for one more group.
    const NumberSettings space{" ", ",", "AM", "PM"}; // a plain space as the separator
    for (const NumberSettings& settings : {kUs, kGerman, kFrench, kSwiss, kUngrouped, space}) {
        // totalIncreaseGap gives, for each settings, the spaces a reader needs between the two
        // numbers. Splitting at that width must never cut inside the total.
        const auto gap = static_cast<std::size_t>(totalIncreaseGap(settings));
        for (const std::int64_t total : totals) {
            for (const auto increase : increases) {
                const std::string text = formatTotalAndIncrease(total, increase, settings);
                SCOPED_TRACE(escaped(text));
                const auto [totalText, increaseText] = splitTotal(text, gap);
                // An empty part stands for 0, since "#,###" writes 0 as nothing and a missing
                // increase is counted as 0.
                EXPECT_EQ(totalText.empty() ? 0 : parseInt64(totalText, settings), total);
                EXPECT_EQ(increaseText.empty() ? 0 : parseInt64(increaseText, settings),
                          increase.value_or(0));
                // Everything after the total fills at least kIncreaseField characters. For
                // example, "1,234,567       512" has seven spaces and three digits, ten in all, so
                // small increases line up at the right.
                EXPECT_GE(characterCount(text) - characterCount(totalText),
                          static_cast<std::size_t>(kIncreaseField));
            }
        }
    }
}

TEST(FormatTotalAndIncrease, SpacesApartByLocale) {
    struct Case {
        std::int64_t total;
        std::optional<std::int64_t> increase;
        NumberSettings settings;
        std::string expected;
    };
    // The rows show the padding: 512 fills out to ten characters, no increase or a zero one leaves
    // ten spaces, and an increase wider than the field keeps one space, or two under kFrench.
    const Case cases[] = {
        {1'234'567, 512, kUs, "1,234,567       512"},
        {1'234'567, std::nullopt, kUs, "1,234,567          "},
        {0, 0, kUs, "          "},
        {150'875'000'000, 125'000'000, kUs, "150,875,000,000 125,000,000"},
        {150'875'000'000, 125'000'000, kGerman, "150.875.000.000 125.000.000"},
        {1'521'567, 1'000'000, kUs, "1,521,567 1,000,000"},
        // A space-like separator: one space would read as one more group.
        {1'521'567, 1'000'000, kFrench, "1\u202f521\u202f567  1\u202f000\u202f000"},
        {1'521'567, 125'000'000, kFrench, "1\u202f521\u202f567  125\u202f000\u202f000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(escaped(formatTotalAndIncrease(c.total, c.increase, c.settings)),
                  escaped(c.expected));
    }
}

// --- "#,##0.00" ----------------------------------------------------------------------------

struct Fixed2Case {
    double value;
    NumberSettings settings;
    std::string expected;
};

void PrintTo(const Fixed2Case& c, std::ostream* os) {
    *os << c.value << " sep[" << escaped(c.settings.groupSeparator) << "]";
}

class FormatFixed2 : public testing::TestWithParam<Fixed2Case> {};

// formatFixed2 always writes two decimals and at least one integer digit, rounding to hundredths.
// A value that rounds to zero loses its sign, so -0.004 gives "0.00".
TEST_P(FormatFixed2, TwoDecimalsAtLeastOneIntegerDigit) {
    const auto& c = GetParam();
    EXPECT_EQ(formatFixed2(c.value, c.settings), c.expected);
}

// The rows show carries through the integer part, as 999.999 becomes "1,000.00". They also show
// the decimal separator taken from the settings, and no grouping at all under kUngrouped.
INSTANTIATE_TEST_SUITE_P(
    Table, FormatFixed2,
    testing::Values(Fixed2Case{0.0, kUs, "0.00"}, Fixed2Case{9.6, kUs, "9.60"},
                    Fixed2Case{0.008, kUs, "0.01"}, Fixed2Case{1234.5, kUs, "1,234.50"},
                    Fixed2Case{-1234.5, kUs, "-1,234.50"}, Fixed2Case{-9.6, kUs, "-9.60"},
                    Fixed2Case{-0.004, kUs, "0.00"}, Fixed2Case{999.999, kUs, "1,000.00"},
                    // Exact binary ties go to the even hundredth; 1.005 lies below its tie.
                    Fixed2Case{0.125, kUs, "0.12"}, Fixed2Case{0.375, kUs, "0.38"},
                    Fixed2Case{1.005, kUs, "1.00"},
                    Fixed2Case{2147483647.0 * 8 / 1000, kUs, "17,179,869.18"},
                    Fixed2Case{1234567.891, kGerman, "1.234.567,89"},
                    Fixed2Case{-1234.5, kFrench, "-1\u202f234,50"},
                    Fixed2Case{1234.5, kUngrouped, "1234.50"}));

TEST(FormatNonFinite, Throws) {
    // NaN and both infinities have no text under either format, and both formatters throw
    // RangeError instead.
    for (const double value : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        EXPECT_THROW(formatGrouped(value, kUs), RangeError) << value;
        EXPECT_THROW(formatFixed2(value, kUs), RangeError) << value;
    }
}

// --- "hh:mm:ss AMPM" and reading it back ---------------------------------------------------

struct TimeCase {
    TimeOfDay time;
    NumberSettings settings;
    std::string expected;
};

void PrintTo(const TimeCase& c, std::ostream* os) {
    *os << escaped(c.expected);
}

class FormatTime : public testing::TestWithParam<TimeCase> {};

// Hours 0 and 12 show as 12 and the others are taken modulo 12, all with two digits, so 13:05:09
// gives "01:05:09 PM". kSwiss has empty designators, and its rows show "AM" and "PM" used instead.
TEST_P(FormatTime, TwelveHourClockWithDesignator) {
    const auto& c = GetParam();
    EXPECT_EQ(formatTimeOfDay(c.time, c.settings), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, FormatTime,
                         testing::Values(TimeCase{{0, 0, 0}, kUs, "12:00:00 AM"},
                                         TimeCase{{0, 59, 59}, kUs, "12:59:59 AM"},
                                         TimeCase{{1, 2, 3}, kUs, "01:02:03 AM"},
                                         TimeCase{{11, 59, 59}, kUs, "11:59:59 AM"},
                                         TimeCase{{12, 0, 0}, kUs, "12:00:00 PM"},
                                         TimeCase{{12, 30, 0}, kUs, "12:30:00 PM"},
                                         TimeCase{{13, 5, 9}, kUs, "01:05:09 PM"},
                                         TimeCase{{23, 59, 59}, kUs, "11:59:59 PM"},
                                         TimeCase{{13, 5, 9}, kGerman, "01:05:09 nachm."},
                                         TimeCase{{9, 0, 0}, kJapanese, "09:00:00 午前"},
                                         TimeCase{{0, 0, 0}, kSwiss, "12:00:00 AM"},
                                         TimeCase{{23, 0, 0}, kSwiss, "11:00:00 PM"}));

TEST(FormatTimeOutOfRange, Throws) {
    // Each field is pushed one step past its range in each direction, and every one must throw
    // RangeError.
    for (const TimeOfDay bad : {TimeOfDay{24, 0, 0}, TimeOfDay{-1, 0, 0}, TimeOfDay{0, 60, 0},
                                TimeOfDay{0, -1, 0}, TimeOfDay{0, 0, 60}, TimeOfDay{0, 0, -1}}) {
        EXPECT_THROW(formatTimeOfDay(bad, kUs), RangeError)
            << bad.hour << ":" << bad.minute << ":" << bad.second;
    }
}

// Formats each of the 86,400 seconds of a day under each settings, puts text in front as a caption
// would, and requires the same time back.
TEST(TimeOfDayAtEnd, ReadsBackEverySecondOfTheDayUnderEverySetting) {
    for (const NumberSettings& settings : {kUs, kGerman, kSwiss, kJapanese, kUngrouped}) {
        for (int s = 0; s < 24 * 3600; ++s) {
            // Splits s into hour, minute and second: s = 46,509 gives 12:55:09.
            const TimeOfDay time{s / 3600, s / 60 % 60, s % 60};
            const std::string caption = "192.0.2.7 6 5 " + formatTimeOfDay(time, settings);
            const auto read = timeOfDayAtEnd(caption, settings);
            // ASSERT ends the test at the first mismatch, so a broken formatter cannot flood the
            // output with thousands of failures.
            ASSERT_TRUE(read.has_value()) << caption;
            ASSERT_EQ(*read, time) << caption;
        }
    }
}

struct TimeTextCase {
    std::string text;
    NumberSettings settings;
    std::optional<TimeOfDay> expected;
};

void PrintTo(const TimeTextCase& c, std::ostream* os) {
    *os << "[" << escaped(c.text) << "]";
}

class ReadTimeAtEnd : public testing::TestWithParam<TimeTextCase> {};

TEST_P(ReadTimeAtEnd, ReadsOnlyAWellFormedTail) {
    const auto& c = GetParam();
    // timeOfDayAtEnd reads only a tail made of a two-digit hour from 01 to 12, two-digit minutes
    // and seconds under 60 joined by colons, one space, and one of the two designators exactly as
    // the settings spell them, at the very end. Anything else gives nullopt, as the rows with
    // "00", "13", "pm", a missing space or a trailing space show.
    EXPECT_EQ(timeOfDayAtEnd(c.text, c.settings), c.expected) << c.text;
}

// Both designators are the same, so the text cannot tell morning from afternoon. The last row
// expects nullopt for it.
const NumberSettings kSameDesignators{",", ".", "h", "h"};

INSTANTIATE_TEST_SUITE_P(
    Table, ReadTimeAtEnd,
    testing::Values(
        // The two-letter form is exactly the last 11 characters, whatever precedes them.
        TimeTextCase{"01:05:09 PM", kUs, TimeOfDay{13, 5, 9}},
        TimeTextCase{"x01:05:09 PM", kUs, TimeOfDay{13, 5, 9}},
        TimeTextCase{"192.0.2.7 6 5 12:00:00 AM", kUs, TimeOfDay{0, 0, 0}},
        TimeTextCase{"192.0.2.7 6 5 12:00:00 PM", kUs, TimeOfDay{12, 0, 0}},
        TimeTextCase{"192.0.2.7 6 5 01:05:09 nachm.", kGerman, TimeOfDay{13, 5, 9}},
        TimeTextCase{"", kUs, std::nullopt}, TimeTextCase{"PM", kUs, std::nullopt},
        TimeTextCase{"1:05:09 PM", kUs, std::nullopt},
        TimeTextCase{" 1:05:09 PM", kUs, std::nullopt},
        TimeTextCase{"00:05:09 PM", kUs, std::nullopt},
        TimeTextCase{"13:05:09 PM", kUs, std::nullopt},
        TimeTextCase{"01:60:09 PM", kUs, std::nullopt},
        TimeTextCase{"01:05:60 AM", kUs, std::nullopt},
        TimeTextCase{"0a:05:09 AM", kUs, std::nullopt},
        TimeTextCase{"01-05-09 AM", kUs, std::nullopt},
        TimeTextCase{"01:05:09 XM", kUs, std::nullopt},
        TimeTextCase{"01:05:09 pm", kUs, std::nullopt},
        TimeTextCase{"01:05:09PM", kUs, std::nullopt},
        TimeTextCase{"01:05:09 PM ", kUs, std::nullopt},
        TimeTextCase{"01:05:09 PM", kGerman, std::nullopt},
        TimeTextCase{"01:05:09 h", kSameDesignators, std::nullopt}));

struct SecondsCase {
    TimeOfDay from;
    TimeOfDay to;
    std::int64_t expected;
};

void PrintTo(const SecondsCase& c, std::ostream* os) {
    *os << c.from.secondsSinceMidnight() << " to " << c.to.secondsSinceMidnight();
}

class SecondsBetween : public testing::TestWithParam<SecondsCase> {};

TEST_P(SecondsBetween, IsToMinusFrom) {
    const auto& c = GetParam();
    // secondsBetween is to minus from within one day, with no wrap at midnight: 23:59:59 to
    // 00:00:00 is -86,399, not +1.
    EXPECT_EQ(secondsBetween(c.from, c.to), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, SecondsBetween,
                         testing::Values(SecondsCase{{10, 0, 0}, {10, 0, 0}, 0},
                                         SecondsCase{{10, 0, 0}, {10, 0, 11}, 11},
                                         SecondsCase{{10, 0, 0}, {9, 59, 59}, -1},
                                         SecondsCase{{0, 0, 0}, {23, 59, 59}, 86399},
                                         SecondsCase{{23, 59, 59}, {0, 0, 0}, -86399}));

// --- decimal text and text to number -------------------------------------------------------

TEST(DecimalText, PlainDigits) {
    // decimalText writes plain digits with a leading '-' and no grouping, both int64 limits
    // included.
    const std::vector<std::pair<std::int64_t, std::string>> cases{
        {0, "0"},
        {-1, "-1"},
        {1234567, "1234567"},
        {I64::max(), "9223372036854775807"},
        {I64::min(), "-9223372036854775808"}};
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(decimalText(value), expected);
    }
}

struct ParseCase {
    std::string text;
    NumberSettings settings;
    std::int64_t expected;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << "[" << escaped(c.text) << "]";
}

class ParseWholeNumber : public testing::TestWithParam<ParseCase> {};

// One text through all three parsers: each must agree, or refuse a value out of its range.
TEST_P(ParseWholeNumber, AllParsersAgree) {
    const auto& c = GetParam();
    EXPECT_EQ(parseInt64(c.text, c.settings), c.expected);
    EXPECT_EQ(parseDouble(c.text, c.settings), static_cast<double>(c.expected));
    // Every text goes through all three parsers. parseInt32 must throw RangeError once the value
    // leaves the int32 range, as "2,147,483,648" does.
    if (c.expected >= I32::min() && c.expected <= I32::max()) {
        EXPECT_EQ(parseInt32(c.text, c.settings), c.expected);
    } else {
        EXPECT_THROW(parseInt32(c.text, c.settings), RangeError);
    }
}

// The rows show what is accepted: surrounding spaces, '+' or '-' with a space before the digits,
// leading zeros, and "-0". A separator may sit between any two digits, so "12,34" is 1234, and a
// plain space also groups under kUs.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseWholeNumber,
    testing::Values(ParseCase{"0", kUs, 0}, ParseCase{"-0", kUs, 0}, ParseCase{"007", kUs, 7},
                    ParseCase{"-512", kUs, -512}, ParseCase{"+42", kUs, 42},
                    ParseCase{"- 5", kUs, -5}, ParseCase{"1,234,567", kUs, 1234567},
                    ParseCase{"  1,234,567  ", kUs, 1234567}, ParseCase{"1 234 567", kUs, 1234567},
                    ParseCase{"12,34", kUs, 1234}, ParseCase{"1.234.567", kGerman, 1234567},
                    ParseCase{"-1\u202f234\u202f567", kFrench, -1234567},
                    ParseCase{"1'234", kSwiss, 1234}, ParseCase{"2147483647", kUs, I32::max()},
                    ParseCase{"-2,147,483,648", kUs, I32::min()},
                    ParseCase{"2,147,483,648", kUs, 2147483648},
                    ParseCase{"-2147483649", kUs, -2147483649},
                    ParseCase{"9,223,372,036,854,775,807", kUs, I64::max()},
                    ParseCase{"-9,223,372,036,854,775,808", kUs, I64::min()}));

struct FractionCase {
    std::string text;
    NumberSettings settings;
    double asDouble;
    std::int64_t asInteger;
};

void PrintTo(const FractionCase& c, std::ostream* os) {
    *os << "[" << escaped(c.text) << "]";
}

class ParseFraction : public testing::TestWithParam<FractionCase> {};

// Integer parsers round a fraction half to even, from the digits, without passing through double.
TEST_P(ParseFraction, DoubleKeepsItIntegersRoundHalfToEven) {
    // parseDouble keeps the fraction, while the integer parsers round from the digits.
    // "2.50000000000000000001" is above the tie and gives 3, though its nearest double is exactly
    // 2.5.
    const auto& c = GetParam();
    EXPECT_DOUBLE_EQ(parseDouble(c.text, c.settings), c.asDouble);
    EXPECT_EQ(parseInt64(c.text, c.settings), c.asInteger);
    EXPECT_EQ(parseInt32(c.text, c.settings), c.asInteger);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseFraction,
    testing::Values(FractionCase{"9.6", kUs, 9.6, 10}, FractionCase{"2.5", kUs, 2.5, 2},
                    FractionCase{"3.5", kUs, 3.5, 4}, FractionCase{"-2.5", kUs, -2.5, -2},
                    FractionCase{"2.50000000000000000001", kUs, 2.5, 3},
                    FractionCase{"2.4999", kUs, 2.4999, 2}, FractionCase{".5", kUs, 0.5, 0},
                    FractionCase{"5.", kUs, 5.0, 5}, FractionCase{"1,234.5", kUs, 1234.5, 1234},
                    FractionCase{"1.234,75", kGerman, 1234.75, 1235},
                    FractionCase{"-1\u202f234,5", kFrench, -1234.5, -1234},
                    FractionCase{"7.25", kUngrouped, 7.25, 7}));

TEST(ParseBigInteger, StaysExactWhereDoubleCannot) {
    // 2^53 + 1 has no double; a parser going through double would answer 2^53.
    EXPECT_EQ(parseInt64("9,007,199,254,740,993", kUs), 9007199254740993);
    // The text sits exactly on a tie, and half to even keeps ...806, which is I64::max() - 1.
    EXPECT_EQ(parseInt64("9223372036854775806.5", kUs), I64::max() - 1);
}

// Reads means the parser returns a value, Conversion means it throws ConversionError because the
// text is no number, and Range means it throws RangeError because the number does not fit.
enum class Refusal { Reads, Conversion, Range };

struct BadTextCase {
    std::string text;
    NumberSettings settings;
    Refusal int32;
    Refusal int64;
    Refusal asDouble;
};

void PrintTo(const BadTextCase& c, std::ostream* os) {
    *os << "[" << escaped(c.text.substr(0, 30)) << "]";
}

class ParseRefused : public testing::TestWithParam<BadTextCase> {};

// parse is a lambda, so the call runs inside the gtest macro and a throw is caught there, not in
// the test body.
void expectRefusal(Refusal kind, const auto& parse) {
    if (kind == Refusal::Reads) {
        EXPECT_NO_THROW(parse());
    } else if (kind == Refusal::Conversion) {
        EXPECT_THROW(parse(), ConversionError);
    } else {
        EXPECT_THROW(parse(), RangeError);
    }
}

TEST_P(ParseRefused, EachParserReadsOrRefusesAsListed) {
    const auto& c = GetParam();
    SCOPED_TRACE("text: \"" + c.text + "\"");
    expectRefusal(c.int32, [&] { return parseInt32(c.text, c.settings); });
    expectRefusal(c.int64, [&] { return parseInt64(c.text, c.settings); });
    expectRefusal(c.asDouble, [&] { return parseDouble(c.text, c.settings); });
}

constexpr auto C = Refusal::Conversion;
constexpr auto R = Refusal::Range;
constexpr auto Reads = Refusal::Reads;

// A row in which all three parsers throw ConversionError. settings defaults to kUs.
BadTextCase notANumber(std::string text, NumberSettings settings = kUs) {
    return {std::move(text), std::move(settings), C, C, C};
}

// The rows refuse exponents, hex, tabs, words such as nan or inf, and doubled or misplaced signs.
// They also refuse a separator at either end, doubled, or next to the decimal point, and one
// locale's grouping under another's settings. A number beyond int64 is Range for the integer
// parsers but still read as a double. "1" and 400 zeros is too large even for double, so all three
// give Range.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseRefused,
    testing::Values(notANumber(""), notANumber("   "), notANumber("abc"), notANumber("12a"),
                    notANumber("--5"), notANumber("+-5"), notANumber("5-"), notANumber("1 -2"),
                    notANumber("nan"), notANumber("NaN"), notANumber("inf"),
                    notANumber("-Infinity"), notANumber("1e5"), notANumber("0x10"),
                    notANumber("\t5"), notANumber(","), notANumber("."), notANumber("-"),
                    notANumber(",5"), notANumber("5,"), notANumber("1,,234"), notANumber("1,.5"),
                    notANumber("1.2.3"), notANumber("1.234,5"), notANumber("1,234.5", kGerman),
                    notANumber("1\u202f", kFrench),
                    // A lone byte of a multi-byte separator is no separator.
                    notANumber("1\xe2\x80"
                               "234",
                               kFrench),
                    BadTextCase{"9,223,372,036,854,775,808", kUs, R, R, Reads},
                    BadTextCase{"-9223372036854775809", kUs, R, R, Reads},
                    BadTextCase{"99999999999999999999999", kUs, R, R, Reads},
                    BadTextCase{"9223372036854775807.5", kUs, R, R, Reads},
                    BadTextCase{"18446744073709551615.5", kUs, R, R, Reads},
                    // Syntax is judged before size.
                    BadTextCase{"99999999999999999999999x", kUs, C, C, C},
                    BadTextCase{"1" + std::string(400, '0'), kUs, R, R, R}));

TEST(ParseOutsideIntegers, DoubleStillReadsWhatIntegersCannotHold) {
    // parseDouble returns the nearest double: 2^63 exactly, and -1e23 for the 23 nines.
    EXPECT_EQ(parseDouble("9,223,372,036,854,775,808", kUs), 9223372036854775808.0);
    EXPECT_EQ(parseDouble("-99999999999999999999999", kUs), -1e23);
}

// Every text that "#,###" writes is read back as the same number, under every separator.
TEST(GroupedRoundTrip, ParseReturnsTheFormattedValue) {
    // Fixed edge values: ±1, the thousands boundary, and both limits of int32 and int64.
    std::vector<std::int64_t> values{1,          -1,         999,        1000,       -1000,
                                     I32::max(), I32::min(), I64::max(), I64::min(), -512};
    // A fixed seed draws the same 2000 values on every run, so a failure can be reproduced.
    std::mt19937_64 random(20240601);
    for (int i = 0; i < 2000; ++i) {
        // Spread over every magnitude, not only the huge ones a uniform draw would give.
        values.push_back(static_cast<std::int64_t>(random()) >> (random() % 63));
    }
    for (const NumberSettings& settings : {kUs, kGerman, kFrench, kSwiss, kUngrouped}) {
        for (const std::int64_t value : values) {
            if (value == 0) {
                continue; // "#,###" writes 0 as empty text, which is no number
            }
            const std::string text = formatGrouped(value, settings);
            // The text must come back as exactly this int64, through the digits and not through a
            // double, and parseDouble must give the double nearest to it.
            ASSERT_EQ(parseInt64(text, settings), value) << text;
            ASSERT_EQ(parseDouble(text, settings), static_cast<double>(value)) << text;
            if (value >= I32::min() && value <= I32::max()) {
                ASSERT_EQ(parseInt32(text, settings), value) << text;
            }
        }
    }
}

// --- floating point to integer -------------------------------------------------------------

struct ToIntCase {
    double value;
    std::optional<std::int64_t> expected; // nullopt: outside even the 64-bit range
};

void PrintTo(const ToIntCase& c, std::ostream* os) {
    *os << c.value;
}

class ToInteger : public testing::TestWithParam<ToIntCase> {};

template <typename T>
void expectConversion(double value, std::optional<std::int64_t> expected, T (*convert)(double)) {
    // A value inside T's range must come back exactly. Anything else must throw RangeError,
    // including nullopt rows such as NaN, the infinities and values past int64. For example,
    // 32767.5 rounds to 32768, so toInt16 throws while toInt32 returns it.
    if (expected && *expected >= std::numeric_limits<T>::min() &&
        *expected <= std::numeric_limits<T>::max()) {
        EXPECT_EQ(convert(value), *expected);
    } else {
        EXPECT_THROW(convert(value), RangeError);
    }
}

// Each width either gives the nearest value, halves to even, or refuses it as out of range.
TEST_P(ToInteger, NearestHalvesToEvenOrRangeError) {
    const auto& c = GetParam();
    SCOPED_TRACE(testing::Message() << "value " << c.value);
    expectConversion<std::int16_t>(c.value, c.expected, toInt16);
    expectConversion<std::int32_t>(c.value, c.expected, toInt32);
    expectConversion<std::int64_t>(c.value, c.expected, toInt64);
}

// 4503599627370497.0 is 2^52 + 1. Adding 0.5 lands on a tie that double arithmetic rounds to 2^52
// + 2, so floor(x + 0.5) gives one too many. 9223372036854774784.0 is the largest double below
// 2^63, and -9223372036854777856.0 is the next double below int64's minimum.
INSTANTIATE_TEST_SUITE_P(
    Table, ToInteger,
    testing::Values(ToIntCase{0.0, 0}, ToIntCase{-0.0, 0}, ToIntCase{0.5, 0}, ToIntCase{-0.5, 0},
                    ToIntCase{1.5, 2}, ToIntCase{2.5, 2}, ToIntCase{3.5, 4}, ToIntCase{-2.5, -2},
                    ToIntCase{-3.5, -4}, ToIntCase{1200.4, 1200}, ToIntCase{-1200.6, -1201},
                    // Where floor(x + 0.5) goes wrong.
                    ToIntCase{0.49999999999999994, 0},
                    ToIntCase{4503599627370497.0, 4503599627370497}, ToIntCase{32767.4, 32767},
                    ToIntCase{32767.5, 32768}, ToIntCase{-32768.5, -32768},
                    ToIntCase{-32769.5, -32770}, ToIntCase{2147483647.4, 2147483647},
                    ToIntCase{2147483647.5, 2147483648}, ToIntCase{-2147483648.5, -2147483648},
                    ToIntCase{-2147483649.5, -2147483650},
                    ToIntCase{9223372036854774784.0, 9223372036854774784},
                    ToIntCase{-9223372036854775808.0, I64::min()},
                    ToIntCase{9223372036854775808.0, std::nullopt},
                    ToIntCase{-9223372036854777856.0, std::nullopt},
                    ToIntCase{std::nan(""), std::nullopt}, ToIntCase{HUGE_VAL, std::nullopt},
                    ToIntCase{-HUGE_VAL, std::nullopt}));

// --- checked arithmetic --------------------------------------------------------------------

template <typename T> void expectCheckedArithmeticOf() {
    using L = std::numeric_limits<T>;
    // The casts below keep results in T, since arithmetic on int16_t promotes to int.
    const T max = L::max();
    const T min = L::min();
    const T one = 1;
    const T minusOne = -1;
    const T two = 2;
    EXPECT_EQ(checkedAdd<T>(max, T{0}), max);
    // min and max differ by one in magnitude, so their sum is -1 and cannot overflow.
    EXPECT_EQ(checkedAdd<T>(min, max), minusOne);
    EXPECT_EQ(checkedAdd<T>(static_cast<T>(max - 1), one), max);
    EXPECT_THROW(checkedAdd<T>(max, one), RangeError);
    EXPECT_THROW(checkedAdd<T>(min, minusOne), RangeError);
    EXPECT_EQ(checkedSub<T>(min, minusOne), static_cast<T>(min + 1));
    EXPECT_EQ(checkedSub<T>(minusOne, max), min);
    EXPECT_THROW(checkedSub<T>(min, one), RangeError);
    // Zero minus min would be max + 1, one past the top.
    EXPECT_THROW(checkedSub<T>(T{0}, min), RangeError);
    EXPECT_EQ(checkedMul<T>(max, minusOne), static_cast<T>(min + 1));
    // min / 2 doubles back to min exactly. One less, (min / 2 - 1) * 2, is min - 2 and must throw.
    EXPECT_EQ(checkedMul<T>(static_cast<T>(min / 2), two), min);
    EXPECT_THROW(checkedMul<T>(max, two), RangeError);
    // min times -1 would be max + 1, which has no value in T.
    EXPECT_THROW(checkedMul<T>(min, minusOne), RangeError);
    EXPECT_THROW(checkedMul<T>(static_cast<T>(min / 2 - 1), two), RangeError);
}

TEST(CheckedArithmetic, SumsDifferencesAndProductsThrowInsteadOfWrapping) {
    expectCheckedArithmeticOf<std::int16_t>();
    expectCheckedArithmeticOf<std::int32_t>();
    expectCheckedArithmeticOf<std::int64_t>();
    // The average's rate: 268,435,455 bytes per second is the last that fits in bits.
    EXPECT_EQ(checkedMul<std::int32_t>(268435455, 8), 2147483640);
    EXPECT_THROW(checkedMul<std::int32_t>(268435456, 8), RangeError);
}

TEST(Divide, ZeroDivisorAndOverflowThrow) {
    // divide returns the plain quotient while it stays finite.
    EXPECT_EQ(divide(6000.0, 5.0), 1200.0);
    EXPECT_EQ(divide(-3.0, 2.0), -1.5);
    EXPECT_EQ(divide(0.0, 7.0), 0.0);
    // A zero divisor of either sign, a NaN operand, and a quotient that overflows to infinity, as
    // 1e308 / 1e-308 does, all throw RangeError.
    for (const auto& [a, b] : std::vector<std::pair<double, double>>{
             {1.0, 0.0}, {0.0, 0.0}, {1.0, -0.0}, {1e308, 1e-308}, {std::nan(""), 1.0}}) {
        EXPECT_THROW(divide(a, b), RangeError) << a << " / " << b;
    }
}

} // namespace
} // namespace lw
