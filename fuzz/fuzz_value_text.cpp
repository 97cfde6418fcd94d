// Texts the sampler writes and reads back (label tags, history entries, the caption's time),
// parsed under arbitrary and under realistic number settings.
#include "FuzzInput.h"
#include "RealisticSettings.h"
#include "runtime/Failure.h"
#include "runtime/ValueFormat.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace {

using lw::fuzzing::FuzzInput;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

// ConversionError and RangeError are accepted outcomes; any other exception aborts.
template <typename F> void expectOnly(F&& f) {
    try {
        f();
    } catch (const lw::ConversionError&) {
    } catch (const lw::RangeError&) {
    } catch (...) {
        fail("a parser threw something other than ConversionError or RangeError");
    }
}

// The same text is parsed at both widths so the results can be compared.
void checkIntegers(std::string_view text, const lw::NumberSettings& settings, bool realistic) {
    std::optional<std::int64_t> wide;
    bool wideOutOfRange = false;
    try {
        wide = lw::parseInt64(text, settings);
    } catch (const lw::ConversionError&) {
    } catch (const lw::RangeError&) {
        // RangeError marks a number past the 64-bit range; the narrow parse must then not accept
        // it either.
        wideOutOfRange = true;
    } catch (...) {
        fail("parseInt64 threw a foreign exception");
    }

    std::optional<std::int32_t> narrow;
    bool narrowOutOfRange = false;
    try {
        narrow = lw::parseInt32(text, settings);
    } catch (const lw::ConversionError&) {
    } catch (const lw::RangeError&) {
        narrowOutOfRange = true;
    } catch (...) {
        fail("parseInt32 threw a foreign exception");
    }

    // For example, "3000000000" gives wide 3000000000, so the narrow parse must throw RangeError,
    // while "42" must give 42 at both widths.
    if (wide) {
        const bool fits = *wide >= std::numeric_limits<std::int32_t>::min() &&
                          *wide <= std::numeric_limits<std::int32_t>::max();
        if (fits && (!narrow || *narrow != *wide)) {
            fail("parseInt32 disagrees with parseInt64 within the 32-bit range");
        }
        if (!fits && !narrowOutOfRange) {
            fail("parseInt32 accepted a value past its range");
        }
        // Read-back is required only under realistic settings; arbitrary separators are tested
        // only for how they fail.
        if (realistic && lw::parseInt64(lw::decimalText(*wide), settings) != *wide) {
            fail("decimal text does not read back");
        }
        if (realistic && *wide != 0 &&
            lw::parseInt64(lw::formatGrouped(*wide, settings), settings) != *wide) {
            fail("grouped text does not read back");
        }
    } else if (narrow) {
        fail("parseInt32 accepted what parseInt64 refused");
    }
    if (wideOutOfRange && narrow) {
        fail("parseInt32 accepted a value past the 64-bit range");
    }

    // Each formatter runs in its own expectOnly, so a failure in one does not hide the others.
    expectOnly([&] {
        const double value = lw::parseDouble(text, settings);
        expectOnly([&] { (void)lw::formatFixed2(value, settings); });
        expectOnly([&] { (void)lw::formatGrouped(value, settings); });
        expectOnly([&] { (void)lw::toInt16(value); });
    });
}

void checkTime(std::string_view text, const lw::NumberSettings& settings, bool realistic) {
    std::optional<lw::TimeOfDay> time;
    try {
        // Time parsing must never throw, whatever the text.
        time = lw::timeOfDayAtEnd(text, settings);
    } catch (...) {
        fail("timeOfDayAtEnd threw");
    }
    if (!time) {
        return;
    }
    if (time->hour < 0 || time->hour > 23 || time->minute < 0 || time->minute > 59 ||
        time->second < 0 || time->second > 59) {
        fail("timeOfDayAtEnd answered a field out of range");
    }
    const std::int64_t seconds = lw::secondsBetween(*time, lw::TimeOfDay{12, 0, 0});
    // 86399 is one second short of a day, the largest gap two in-range times can have.
    if (seconds < -86399 || seconds > 86399) {
        fail("secondsBetween beyond a day");
    }
    if (realistic) {
        const std::string again = lw::formatTimeOfDay(*time, settings);
        // The time is read back after a prefix shaped like a history entry, so it must be found at
        // the end of the text.
        if (lw::timeOfDayAtEnd("10.0.0.1 Ethernet 5 " + again, settings) != time) {
            fail("a formatted time does not read back");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const auto choice = input.take<std::uint8_t>();
    lw::NumberSettings settings;
    bool realistic = true;
    // Bytes below 160 (5 settings times 32) pick a realistic setting, choice % 5; any higher byte
    // builds arbitrary separators and designators from the input.
    if (choice < lw::fuzzing::kRealisticSettings.size() * 32) {
        settings = lw::fuzzing::kRealisticSettings[choice % lw::fuzzing::kRealisticSettings.size()];
    } else {
        realistic = false;
        settings.groupSeparator = input.text(4);
        settings.decimalSeparator = input.text(4);
        settings.amDesignator = input.text(6);
        settings.pmDesignator = input.text(6);
    }
    // The rest of the input becomes the text that both checks parse.
    const std::string_view text = input.rest();
    checkIntegers(text, settings, realistic);
    checkTime(text, settings, realistic);
    return 0;
}
