/*
 * Tests the batch of single-link RTM_GETLINK requests, the reading of their answers, and the
 * back-off of ReopenSchedule. putLinkRequests writes one request per link index into the caller's
 * buffer, starting at a given sequence number, and the first test walks the result with libmnl.
 * takeLinkAnswers reads a datagram of answers against a LinkAnswers that holds the first sequence
 * and the request count, counting answers and passing links to a callback. The table shows which
 * datagrams it rejects. The last test drives ReopenSchedule with a fake time.
 */
#include "adapters/linux/LinkRequests.h"

#include "adapters/linux/NetlinkMessage.h"
#include "adapters/linux/ReopenSchedule.h"

#include <array>
#include <cerrno>
#include <gtest/gtest.h>
#include <linux/rtnetlink.h>
#include <ostream>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace lw {
namespace {

using test::NetlinkMessage;

constexpr std::uint32_t kFirst = 40; // the batch asks with sequence numbers 40, 41 and 42
constexpr std::uint32_t kPort = 4242;

TEST(LinkRequests, OneRequestPerLinkWithConsecutiveSequenceNumbers) {
    const std::array<std::uint32_t, 3> links{2, 7, 1000};
    // Holding uint64_t gives the buffer 8-byte alignment for the nlmsghdr casts below; 64 elements
    // make 512 bytes.
    std::vector<std::uint64_t> buffer(64);
    const std::size_t length =
        putLinkRequests(links, kFirst, buffer.data(), buffer.size() * sizeof buffer[0]);
    ASSERT_GT(length, 0U);

    std::vector<std::uint32_t> asked;
    // mnl_nlmsg_next steps over each message with its padding, so remaining ends at exactly 0 only
    // if the lengths add up.
    auto remaining = static_cast<int>(length);
    for (auto* message = reinterpret_cast<const nlmsghdr*>(buffer.data());
         mnl_nlmsg_ok(message, remaining); message = mnl_nlmsg_next(message, &remaining)) {
        EXPECT_EQ(message->nlmsg_type, RTM_GETLINK);
        EXPECT_EQ(message->nlmsg_flags, NLM_F_REQUEST); // one link, no dump
        EXPECT_EQ(message->nlmsg_seq, kFirst + asked.size());
        const auto* link = static_cast<const ifinfomsg*>(mnl_nlmsg_get_payload(message));
        asked.push_back(static_cast<std::uint32_t>(link->ifi_index));
    }
    EXPECT_EQ(remaining, 0);
    EXPECT_EQ(asked, (std::vector<std::uint32_t>{2, 7, 1000}));

    // Each request needs at least a 16-byte header and a 16-byte ifinfomsg, 96 bytes for three, so
    // 40 bytes fit only one and the call returns 0.
    EXPECT_EQ(putLinkRequests(links, kFirst, buffer.data(), 40), 0U) << "does not fit";
}

enum class Answer {
    Link,          // the link
    Gone,          // ENODEV: the link went
    Refused,       // another error
    OtherSequence, // the answer to a request of another batch
    OtherPort,     // meant for another socket
    ShortError,
};

// Answers sequence numbers counting up from kFirst; each link's index equals the sequence it
// answers. OtherSequence uses kFirst - 1, which belongs to no request of the batch.
std::vector<std::byte> datagram(const std::vector<Answer>& answers) {
    std::vector<std::byte> bytes;
    std::uint32_t sequence = kFirst;
    for (const Answer answer : answers) {
        ifinfomsg link{};
        link.ifi_index = static_cast<int>(sequence);
        nlmsgerr error{};
        // Gone carries ENODEV, which the rows count as answered but not failed; Refused carries
        // EPERM, which sets failed.
        error.error = answer == Answer::Gone ? -ENODEV : -EPERM;
        const std::uint8_t stub = 0;
        NetlinkMessage message = answer == Answer::Gone || answer == Answer::Refused
                                     ? NetlinkMessage(NLMSG_ERROR, error)
                                 : answer == Answer::ShortError ? NetlinkMessage(NLMSG_ERROR, stub)
                                                                : NetlinkMessage(RTM_NEWLINK, link);
        message.answering(answer == Answer::OtherSequence ? kFirst - 1 : sequence,
                          answer == Answer::OtherPort ? kPort + 1 : kPort);
        const auto piece = message.bytes();
        bytes.insert(bytes.end(), piece.begin(), piece.end());
        ++sequence;
    }
    return bytes;
}

// Counts the links passed on; data points at an int.
int countLink(const nlmsghdr*, void* data) {
    ++*static_cast<int*>(data);
    return MNL_CB_OK;
}

struct AnswersCase {
    const char* label;
    std::vector<Answer> answers;
    bool taken; // false: the socket's state is unknown
    std::uint32_t answered;
    bool failed;
    int links;
};

void PrintTo(const AnswersCase& c, std::ostream* out) {
    *out << c.label;
}

class Answers : public testing::TestWithParam<AnswersCase> {};

TEST_P(Answers, CountsEachAnswerAndTellsAStrayOne) {
    const auto& param = GetParam();
    const auto bytes = datagram(param.answers);
    // A batch of three requests starting at kFirst; answered and failed are read back after the
    // call.
    LinkAnswers answers{kFirst, 3};
    int links = 0;
    EXPECT_EQ(takeLinkAnswers(bytes.data(), bytes.size(), kPort, answers, countLink, &links),
              param.taken);
    // When the datagram is not taken, the counts are not checked, because the state is unknown.
    if (param.taken) {
        EXPECT_EQ(answers.answered, param.answered);
        EXPECT_EQ(answers.failed, param.failed);
        EXPECT_EQ(links, param.links);
    }
}

using enum Answer;

// A Gone answer counts toward answered but is not a link. A fourth answer to three requests, a
// foreign sequence or port, or a short error makes the datagram rejected.
INSTANTIATE_TEST_SUITE_P(
    Table, Answers,
    testing::Values(AnswersCase{"AllThere", {Link, Link, Link}, true, 3, false, 3},
                    AnswersCase{"PartOfThem", {Link}, true, 1, false, 1},
                    AnswersCase{"ALinkWentMeanwhile", {Link, Gone, Link}, true, 3, false, 2},
                    AnswersCase{"Refused", {Link, Refused}, true, 2, true, 1},
                    AnswersCase{"AnotherBatch", {OtherSequence}, false, 0, false, 0},
                    AnswersCase{"AnotherSocket", {Link, OtherPort}, false, 0, false, 0},
                    AnswersCase{
                        "MoreAnswersThanRequests", {Link, Link, Link, Link}, false, 0, false, 0},
                    AnswersCase{"MalformedError", {ShortError}, false, 0, false, 0}),
    [](const auto& info) { return std::string(info.param.label); });

// The waits between tries for a socket: doubling from the first, never longer than the longest,
// and short again after a success.
TEST(ReopenSchedule, WaitsGrowUpToAFewSecondsAndStartAgainAfterASuccess) {
    using namespace std::chrono_literals;
    using Time = ReopenSchedule::Clock::time_point;
    // The loop below advances fake time in 250 ms steps until due, so each measured wait is a
    // multiple of 250 ms.
    ReopenSchedule schedule;
    Time now{};
    EXPECT_TRUE(schedule.due(now));
    std::vector<std::chrono::milliseconds> waits;
    for (int failure = 0; failure < 7; ++failure) {
        schedule.failed(now);
        std::chrono::milliseconds wait{0};
        while (!schedule.due(now + wait)) {
            wait += 250ms;
        }
        waits.push_back(wait);
        now += wait;
    }
    // The wait reaches 4000 ms after the fifth failure and stays there for the sixth and seventh.
    EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>{250ms, 500ms, 1000ms, 2000ms, 4000ms,
                                                             4000ms, 4000ms}));
    schedule.succeeded();
    EXPECT_TRUE(schedule.due(now));
    // After succeeded, the first failure waits 250 ms again rather than 4000.
    schedule.failed(now);
    EXPECT_FALSE(schedule.due(now + 249ms));
    EXPECT_TRUE(schedule.due(now + 250ms));
}

} // namespace
} // namespace lw
