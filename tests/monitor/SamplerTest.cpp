#include "fakes/TraceVariable.h"
#include "monitor/MonitorBed.h"
#include "monitor/frmMain.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace lw {
namespace {

using testing::MonitorBed;
using testing::RecordingLink;

std::vector<std::string> items(const forms::ListBox& list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.ListCount(); ++i) {
        texts.push_back(list.List(i));
    }
    return texts;
}

// One tick: `seconds` go by, the time of day is then set by `setClock` seconds (summer time, a
// time service), the adapter's counters stand at `received` and `sent`, and, when given, the
// caption is replaced first.
struct Tick {
    int seconds;
    std::uint64_t received;
    std::uint64_t sent;
    std::optional<std::string> caption = std::nullopt;
    int setClock = 0;
};

class SamplerBed {
public:
    explicit SamplerBed(TimeOfDay loadTime = {10, 0, 0}, std::uint64_t received = 0,
                        std::uint64_t sent = 0) {
        bed.context.launcher = link;
        bed.clock.set(loadTime);
        setCounters(received, sent);
        window = bed.loadWindow();
    }

    void setCounters(std::uint64_t received, std::uint64_t sent) {
        bed.setAdaptors({{3, {10, 0, 0, 1}, received, sent}});
    }

    void run(const std::vector<Tick>& ticks) {
        for (const Tick& t : ticks) {
            bed.clock.advance(t.seconds);
            bed.clock.step(t.setClock);
            setCounters(t.received, t.sent);
            if (t.caption) {
                window->setCaption(*t.caption);
            }
            window->tmrCount.fire();
        }
    }

    MonitorBed bed;
    std::shared_ptr<RecordingLink> link = std::make_shared<RecordingLink>();
    std::shared_ptr<frmMain> window;
};

// The counters the load read are the first previous sample: the first change counts in full.
TEST(SamplerTest, IdleTicksAfterLoadChangeNothingAndTheFirstChangeIsASample) {
    SamplerBed s({10, 0, 0}, 1000, 500);
    const std::string caption = s.window->Caption();
    s.run({{1, 1000, 500}, {1, 1000, 500}});
    EXPECT_EQ(s.window->lblBytesReceived.Caption(), "1,000          ");
    EXPECT_EQ(s.window->Caption(), caption);
    EXPECT_EQ(s.window->List1.ListCount(), 0);

    s.run({{1, 1512, 500}});
    EXPECT_EQ(s.window->lblBytesReceived.Caption(), "1,512       512");
    EXPECT_EQ(s.window->lblBytesSends.Caption(), "500          ");
    EXPECT_EQ(s.window->lblBytesReceived.Tag(), "1512");
    EXPECT_EQ(s.window->TotalSinceClear(), 512);
    EXPECT_EQ(items(s.window->List1), std::vector<std::string>{"512"});
    EXPECT_EQ(s.window->Label1.Caption(), "(Last 1 seconds) 4.10");
    EXPECT_EQ(s.window->Label2.Caption(), "512");
    EXPECT_NE(s.window->Caption(), caption);
}

// A burst right after the window opened, both ways and past 32 bits: every byte is counted.
TEST(SamplerTest, BurstRightAfterLoadCountsEveryByte) {
    SamplerBed s({10, 0, 0}, 1000, 2000);
    s.run({{1, 5'406'020'386, 2000}, {1, 5'406'020'386, 3000}});
    EXPECT_EQ(s.window->TotalSinceClear(), 5'406'020'386 - 1000 + 1000);
    EXPECT_EQ(s.window->Label2.Caption(), "5,406,020,386");
}

struct FieldCase {
    const char* name;
    std::uint64_t before;
    std::uint64_t after;
    std::string caption;
    NumberSettings numbers = {};

    friend void PrintTo(const FieldCase& c, std::ostream* out) { *out << c.name; }
};

class IncreaseFieldTest : public ::testing::TestWithParam<FieldCase> {};

// The total, then the increase right-aligned in 10 characters, never cut and never run into the
// total.
TEST_P(IncreaseFieldTest, ShowsTheTotalThenThePaddedIncrease) {
    const FieldCase& c = GetParam();
    SamplerBed s;
    s.bed.context.numbers = c.numbers;
    // The sent counter moves on every tick, so each one is a sample.
    s.run({{1, c.before, 1}, {1, c.after, 2}});
    EXPECT_TRUE(s.window->isLoaded());
    EXPECT_EQ(s.window->lblBytesReceived.Caption(), c.caption);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, IncreaseFieldTest,
    ::testing::Values(FieldCase{"Padded", 1234055, 1234567, "1,234,567       512"},
                      FieldCase{"NoIncrease", 1234567, 1234567, "1,234,567          "},
                      FieldCase{"ZeroTotal", 0, 0, "          "},
                      FieldCase{"WiderThanTheField", 1000, 123457789, "123,457,789 123,456,789"},
                      FieldCase{"CounterReset", 5000, 1000, "1,000    -4,000"},
                      // A narrow no-break space is one character in three bytes.
                      FieldCase{"MultiByteSeparator",
                                1000,
                                2512,
                                "2\u202F512     1\u202F512",
                                {"\u202F", ",", "AM", "PM"}},
                      // One space would read as one more group separator.
                      FieldCase{"SpaceSeparatorNineCharacters",
                                521567,
                                1521567,
                                "1\u202F521\u202F567  1\u202F000\u202F000",
                                {"\u202F", ",", "AM", "PM"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct HistoryCase {
    const char* name;
    std::vector<Tick> ticks;
    std::vector<std::string> amounts; // List1
    std::vector<std::string> idle;    // List2
    std::string average;              // Label1
    std::string total;                // Label2
    TimeOfDay loadTime = {10, 0, 0};

    friend void PrintTo(const HistoryCase& c, std::ostream* out) { *out << c.name; }
};

class HistoryTest : public ::testing::TestWithParam<HistoryCase> {};

// The window loads with the first tick's counters: that tick is idle, and the history starts
// with the second.
TEST_P(HistoryTest, KeepsFiveSamplesTheirIdleSecondsAndTheAverage) {
    const HistoryCase& c = GetParam();
    SamplerBed s(c.loadTime, c.ticks.front().received, c.ticks.front().sent);
    s.run(c.ticks);
    ASSERT_TRUE(s.window->isLoaded());
    EXPECT_EQ(items(s.window->List1), c.amounts);
    EXPECT_EQ(items(s.window->List2), c.idle);
    EXPECT_EQ(s.window->Label1.Caption(), c.average);
    EXPECT_EQ(s.window->Label2.Caption(), c.total);
}

INSTANTIATE_TEST_SUITE_P(
    Ticks, HistoryTest,
    ::testing::Values(
        HistoryCase{"ShiftsOutTheOldestAtFive",
                    {{1, 100, 0},
                     {1, 200, 0},
                     {1, 400, 0},
                     {1, 700, 0},
                     {1, 1100, 0},
                     {1, 1600, 0},
                     {1, 2200, 0}},
                    {"200", "300", "400", "500", "600"},
                    {"", "", "", "", ""},
                    "(Last 5 seconds) 3.20",
                    "2,100"},
        HistoryCase{"IdleSecondsBeforeEachSample",
                    {{1, 1000, 0},
                     {1, 2000, 0},
                     {1, 2000, 0},
                     {1, 2000, 0},
                     {1, 3000, 0},
                     {5, 4000, 0},
                     {1, 5000, 0}},
                    {"1,000", "1,000", "1,000", "1,000"},
                    {"", "2", "4", ""},
                    "(Last 10 seconds) 3.20",
                    "4,000"},
        HistoryCase{"FirstEntryHasNoIdleSeconds",
                    {{1, 1000, 0}, {4, 2000, 0}},
                    {"1,000"},
                    {""},
                    "(Last 1 seconds) 8.00",
                    "1,000"},
        HistoryCase{"PauseOfFiveStaysInTheHistory",
                    {{1, 1000, 0}, {1, 2000, 0}, {5, 4000, 0}},
                    {"1,000", "2,000"},
                    {"", "4"},
                    "(Last 6 seconds) 4.00",
                    "3,000"},
        HistoryCase{"PauseOfSixStartsAgain",
                    {{1, 1000, 0}, {1, 2000, 0}, {6, 4000, 0}},
                    {"2,000"},
                    {""},
                    "(Last 1 seconds) 16.00",
                    "3,000"},
        HistoryCase{"IdleForTenKeepsTheHistory",
                    {{1, 1000, 0}, {1, 2000, 0}, {10, 2000, 0}},
                    {"1,000"},
                    {""},
                    "(Last 1 seconds) 8.00",
                    "1,000"},
        HistoryCase{"IdleForElevenClearsIt",
                    {{1, 1000, 0}, {1, 2000, 0}, {10, 2000, 0}, {1, 2000, 0}},
                    {},
                    {},
                    "",
                    "1,000"},
        HistoryCase{"AverageOverCoveredSeconds",
                    {{1, 1000, 0}, {1, 2000, 0}, {1, 4000, 0}, {3, 7000, 0}},
                    {"1,000", "2,000", "3,000"},
                    {"", "", "2"},
                    "(Last 5 seconds) 9.60",
                    "6,000"},
        HistoryCase{"HalfAverageRoundsDownToEven",
                    {{1, 1000, 0}, {1, 2000, 0}, {1, 3001, 0}},
                    {"1,000", "1,001"},
                    {"", ""},
                    "(Last 2 seconds) 8.00",
                    "2,001"},
        HistoryCase{"HalfAverageRoundsUpToEven",
                    {{1, 1000, 0}, {1, 2001, 0}, {1, 3003, 0}},
                    {"1,001", "1,002"},
                    {"", ""},
                    "(Last 2 seconds) 8.02",
                    "2,003"},
        HistoryCase{"CounterPassing32Bits",
                    {{1, 4294967000, 0}, {1, 4294968296, 0}},
                    {"1,296"},
                    {""},
                    "(Last 1 seconds) 10.37",
                    "1,296"},
        // Three gigabytes in one second: far past what 32-bit arithmetic holds.
        HistoryCase{"IncreasePast31Bits",
                    {{1, 1000, 0}, {1, 3000001000, 0}},
                    {"3,000,000,000"},
                    {""},
                    "(Last 1 seconds) 24,000,000.00",
                    "3,000,000,000"},
        HistoryCase{"CounterResetGoesNegative",
                    {{1, 5000, 0}, {1, 1000, 500}},
                    {"-3,500"},
                    {""},
                    "(Last 1 seconds) -28.00",
                    "-3,500"},
        // Received up as far as sent went down: a sample of 0, which shows as an empty entry.
        HistoryCase{"SampleOfNothingCountsAsZero",
                    {{1, 1000, 1000}, {1, 1500, 500}, {1, 2300, 500}},
                    {"", "800"},
                    {"", ""},
                    "(Last 2 seconds) 3.20",
                    "800"},
        // An early tick after a stalled one: no idle time, never less than none.
        HistoryCase{"TwoSamplesInOneSecond",
                    {{1, 1000, 0}, {1, 2000, 0}, {0, 3000, 0}},
                    {"1,000", "1,000"},
                    {"", ""},
                    "(Last 2 seconds) 8.00",
                    "2,000"},
        // Seconds are measured on the elapsed clock: setting the time of day back an hour (end
        // of summer time) or on by a few seconds changes nothing.
        HistoryCase{"ClockSetBackAnHour",
                    {{1, 1000, 0}, {1, 2000, 0}, {1, 3000, 0, std::nullopt, -3600}},
                    {"1,000", "1,000"},
                    {"", ""},
                    "(Last 2 seconds) 8.00",
                    "2,000"},
        HistoryCase{"ClockSteppedOn",
                    {{1, 1000, 0}, {1, 2000, 0}, {1, 3000, 0, std::nullopt, 40}},
                    {"1,000", "1,000"},
                    {"", ""},
                    "(Last 2 seconds) 8.00",
                    "2,000"},
        // Nor is the caption's text read back for the time.
        HistoryCase{
            "CaptionTextDoesNotMeasureTime",
            {{1, 1000, 0}, {1, 2000, 0}, {1, 3000, 0, "10.0.0.1 Ethernet Operational not a time"}},
            {"1,000", "1,000"},
            {"", ""},
            "(Last 2 seconds) 8.00",
            "2,000"},
        // A pause of ten seconds across midnight is a pause of ten seconds.
        HistoryCase{"PauseAcrossMidnightStartsAgain",
                    {{1, 1000, 0}, {1, 2000, 0}, {10, 3000, 0}},
                    {"1,000"},
                    {""},
                    "(Last 1 seconds) 8.00",
                    "2,000",
                    {23, 59, 57}},
        HistoryCase{"IdleHourFromBeforeMidnightClearsTheHistory",
                    {{1, 1000, 0}, {1, 9000, 0}, {3600, 9000, 0}},
                    {},
                    {},
                    "",
                    "8,000",
                    {23, 59, 54}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SamplerTest, SampleRenewsTheCaptionTimeAndTheErrorCounts) {
    SamplerBed s({11, 59, 58});
    s.run({{1, 100, 0}, {2, 200, 0}});
    const std::string& caption = s.window->Caption();
    EXPECT_EQ(caption.substr(caption.size() - 12), " 12:00:01 PM");
    EXPECT_EQ(caption.substr(0, 9), "10.0.0.1 ");
}

// A link that goes down keeps its address and carries no traffic: the caption and the error
// counts still follow it on idle ticks, and the caption keeps the last sample's time.
TEST(SamplerTest, IdleTicksRenewTheLinkStatusAndErrorCounts) {
    SamplerBed s({10, 0, 0}, 1000, 500);
    s.run({{1, 2000, 500}});
    ASSERT_EQ(s.window->Caption(), "10.0.0.1 Ethernet Operational 10:00:01 AM");
    IfRow down = fakes::ethernetRow(3, 2000, 500);
    down.dwOperStatus = OperStatus::Disconnected;
    down.dwInErrors = 7;
    down.dwOutErrors = 8;
    down.dwInUnknownProtos = 9;
    s.bed.ip.setInterfaces({down});
    s.bed.clock.advance(1);
    s.window->tmrCount.fire();

    EXPECT_EQ(s.window->Caption(), "10.0.0.1 Ethernet Disconnected 10:00:01 AM");
    EXPECT_EQ(s.window->lblErrRCV.Caption(), "7");
    EXPECT_EQ(s.window->lblErrSND.Caption(), "8");
    EXPECT_EQ(s.window->lblUnkProtocols.Caption(), "9");
    EXPECT_EQ(s.window->List1.ListCount(), 1);
}

TEST(SamplerTest, ClearStartsANewHistoryAndTotal) {
    SamplerBed s;
    s.run({{1, 1000, 0}, {1, 2000, 0}, {1, 3000, 0}});
    const std::string caption = s.window->Caption();
    const std::string received = s.window->lblBytesReceived.Caption();

    s.window->Command2.click();
    EXPECT_EQ(s.window->List1.ListCount(), 0);
    EXPECT_EQ(s.window->List2.ListCount(), 0);
    EXPECT_EQ(s.window->Label1.Caption(), "");
    EXPECT_EQ(s.window->Label2.Caption(), "");
    EXPECT_EQ(s.window->TotalSinceClear(), 0);
    EXPECT_EQ(s.window->ActiveControl(), &s.window->List1);
    EXPECT_EQ(s.window->Caption(), caption);
    EXPECT_EQ(s.window->lblBytesReceived.Caption(), received);
    EXPECT_EQ(s.window->lblBytesReceived.Tag(), "3000");

    s.run({{2, 3700, 0}});
    EXPECT_EQ(items(s.window->List1), std::vector<std::string>{"700"});
    EXPECT_EQ(items(s.window->List2), std::vector<std::string>{""});
    EXPECT_EQ(s.window->Label2.Caption(), "700");
}

// Whatever fails in a sample takes the window away without a word to the user; the trace, when
// switched on, says why.
TEST(SamplerTest, FailingSampleUnloadsTheWindowSilently) {
    SamplerBed s;
    s.run({{1, 1000, 0}});
    s.window->lblBytesReceived.setTag("not a number");
    setTraceVariable("1");
    ::testing::internal::CaptureStderr();
    s.run({{1, 2000, 0}});
    const std::string traced = ::testing::internal::GetCapturedStderr();
    setTraceVariable(nullptr);
    EXPECT_FALSE(s.window->isLoaded());
    EXPECT_TRUE(s.bed.messages.shown.empty());
    EXPECT_EQ(traced.rfind("lineWarden lw.monitor: window of adapter 1 unloads", 0), 0U) << traced;
}

} // namespace
} // namespace lw
