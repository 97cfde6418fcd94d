/*
 * Checks how takeDumpDatagram and endsDump judge one received netlink datagram of a dump answer
 * against the request's sequence number and port. Each table row lists message kinds; piece builds
 * each one with test::NetlinkMessage and datagram joins them into one buffer. The test passes that
 * buffer to both functions with kSequence and kPort, and countMessage counts the messages handed
 * to the callback. Each row then states the expected DumpStep, how many messages were passed on,
 * and whether endsDump reports the end of the dump.
 */
#include "adapters/linux/DumpDatagram.h"

#include "adapters/linux/NetlinkMessage.h"

#include <gtest/gtest.h>
#include <linux/rtnetlink.h>
#include <ostream>
#include <sys/socket.h>
#include <vector>

namespace lw {
namespace {

using test::NetlinkMessage;

// Every matching piece answers with this sequence number and port; the Other pieces differ from
// one of them by one.
constexpr std::uint32_t kSequence = 7;
constexpr std::uint32_t kPort = 4242;

enum class Piece {
    Link,          // a data message of the dump
    LinkFlagged,   // ... flagged NLM_F_DUMP_INTR
    LinkOtherSeq,  // ... answering another request
    LinkOtherPort, // ... meant for another socket
    Noop,
    Done,
    DoneFlagged,
    DoneOtherSeq,
    DoneWithError, // a dump that failed part way
    Error,         // the request refused
    ShortError,    // an NLMSG_ERROR too short for its error
};

// Builds one message of the given kind answering kSequence and kPort; dump parts carry
// NLM_F_MULTI, while Noop, Error and ShortError carry no extra flags.
NetlinkMessage piece(Piece kind) {
    ifinfomsg link{};
    link.ifi_index = 1;
    const int ok = 0;
    const int tooBig = -EMSGSIZE;
    nlmsgerr refused{};
    refused.error = -EOPNOTSUPP;
    // A one-byte payload leaves the NLMSG_ERROR shorter than an nlmsgerr; the MalformedError row
    // expects that to be foreign, yet still ending the dump.
    const std::uint8_t stub = 0;
    switch (kind) {
    case Piece::Link:
        return NetlinkMessage(RTM_NEWLINK, link).answering(kSequence, kPort, NLM_F_MULTI);
    case Piece::LinkFlagged:
        return NetlinkMessage(RTM_NEWLINK, link)
            .answering(kSequence, kPort, NLM_F_MULTI | NLM_F_DUMP_INTR);
    case Piece::LinkOtherSeq:
        return NetlinkMessage(RTM_NEWLINK, link).answering(kSequence - 1, kPort, NLM_F_MULTI);
    case Piece::LinkOtherPort:
        return NetlinkMessage(RTM_NEWLINK, link).answering(kSequence, kPort + 1, NLM_F_MULTI);
    case Piece::Noop:
        return NetlinkMessage(NLMSG_NOOP, ok).answering(kSequence, kPort);
    case Piece::Done:
        return NetlinkMessage(NLMSG_DONE, ok).answering(kSequence, kPort, NLM_F_MULTI);
    case Piece::DoneFlagged:
        return NetlinkMessage(NLMSG_DONE, ok)
            .answering(kSequence, kPort, NLM_F_MULTI | NLM_F_DUMP_INTR);
    case Piece::DoneOtherSeq:
        return NetlinkMessage(NLMSG_DONE, ok).answering(kSequence + 1, kPort, NLM_F_MULTI);
    case Piece::DoneWithError:
        return NetlinkMessage(NLMSG_DONE, tooBig).answering(kSequence, kPort, NLM_F_MULTI);
    case Piece::Error:
        return NetlinkMessage(NLMSG_ERROR, refused).answering(kSequence, kPort);
    case Piece::ShortError:
        return NetlinkMessage(NLMSG_ERROR, stub).answering(kSequence, kPort);
    }
    // Reached only for a value outside the enumerators, so every path of the function returns a
    // message.
    return NetlinkMessage(NLMSG_NOOP, ok);
}

// Concatenates the messages in order, the way several messages share one datagram.
std::vector<std::byte> datagram(const std::vector<Piece>& pieces) {
    std::vector<std::byte> bytes;
    for (const auto kind : pieces) {
        const auto message = piece(kind).bytes();
        bytes.insert(bytes.end(), message.begin(), message.end());
    }
    return bytes;
}

int countMessage(const nlmsghdr*, void* data) {
    ++*static_cast<int*>(data);
    return 1; // MNL_CB_OK
}

// Each row gives the datagram's pieces, the DumpStep takeDumpDatagram should return, how many
// messages reach the callback, and endsDump's expected answer.
struct DatagramCase {
    const char* label;
    std::vector<Piece> pieces;
    DumpStep step;
    int messagesTaken;
    bool endsTheDump;
};

// Lets gtest name a row by its label instead of printing its fields.
void PrintTo(const DatagramCase& c, std::ostream* out) {
    *out << c.label;
}

class Datagram : public testing::TestWithParam<DatagramCase> {};

TEST_P(Datagram, TellsHowTheDumpStands) {
    const auto& param = GetParam();
    const auto bytes = datagram(param.pieces);
    int taken = 0;

    EXPECT_EQ(takeDumpDatagram(bytes.data(), bytes.size(), kSequence, kPort, countMessage, &taken),
              param.step);
    EXPECT_EQ(taken, param.messagesTaken);
    // endsDump gets no port and is checked on its own, so a row can be foreign and still end the
    // dump.
    EXPECT_EQ(endsDump(bytes.data(), bytes.size(), kSequence), param.endsTheDump);
}

using enum Piece;

// LastPart passes one message although it holds a Noop. InterruptedPartWay stops after the first
// link. ForAnotherSocket passes its first link before finding the second foreign, and a foreign
// first message lets none through.
INSTANTIATE_TEST_SUITE_P(
    Table, Datagram,
    testing::Values(
        DatagramCase{"PartOfADump", {Link, Link}, DumpStep::More, 2, false},
        DatagramCase{"LastPart", {Link, Noop, Done}, DumpStep::Complete, 1, true},
        DatagramCase{"FailedPartWay", {Link, DoneWithError}, DumpStep::Ended, 1, true},
        DatagramCase{"Refused", {Error}, DumpStep::Ended, 0, true},
        DatagramCase{
            "InterruptedPartWay", {Link, LinkFlagged, Link}, DumpStep::Interrupted, 1, false},
        DatagramCase{"InterruptedAtTheEnd", {Link, DoneFlagged}, DumpStep::Interrupted, 1, true},
        DatagramCase{"AnswerToAnotherRequest", {LinkOtherSeq, Link}, DumpStep::Foreign, 0, false},
        DatagramCase{"EndOfAnotherRequest", {DoneOtherSeq}, DumpStep::Foreign, 0, false},
        DatagramCase{"ForAnotherSocket", {Link, LinkOtherPort}, DumpStep::Foreign, 1, false},
        DatagramCase{"MalformedError", {ShortError}, DumpStep::Foreign, 0, true}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace lw
