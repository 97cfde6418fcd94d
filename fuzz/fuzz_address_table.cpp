// Arbitrary interface and address tables, changing and failing from one read to the next, fed to
// the grouping into adapter slots and to the per-adapter records built on it, read straight or
// through the tables shared within a tick, with time passing between the reads, also through
// runs of thousands of failed interface-table reads.
#include "FuzzInput.h"
#include "adapters/SharedTables.h"
#include "adapters/clsAdaptors.h"
#include "adapters/clsIPStatistics.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeIpHelper.h"
#include "fakes/RecordingMessageBox.h"

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <set>

namespace {

using lw::fuzzing::FuzzInput;

// Aborting makes libFuzzer count the input as a crash and keep it; the message on stderr names the
// rule that broke.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

bool dottedQuadOrEmpty(const std::string& text) {
    static const std::regex quad(R"(((25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])\.){3})"
                                 R"((25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9]))");
    // An empty text passes, so a slot or record without an address is accepted.
    return text.empty() || std::regex_match(text, quad);
}

// Small index values collide often, which is what grouping is about.
std::uint32_t ifIndex(FuzzInput& input) {
    const auto raw = input.take<std::uint8_t>();
    // Bytes below 224 give an index in 0..23, so 30 and 54 both give 6; the other 32 byte values
    // take a full 32-bit index.
    return raw < 224 ? raw % 24 : input.take<std::uint32_t>();
}

std::vector<lw::IpAddrRow> addresses(FuzzInput& input) {
    // Up to 39 rows, often more than the slots can hold.
    std::vector<lw::IpAddrRow> rows(input.take<std::uint8_t>() % 40);
    for (auto& row : rows) {
        row.dwIndex = ifIndex(input);
        row.dwAddr = input.take<std::uint32_t>();
        row.dwMask = input.take<std::uint32_t>();
        row.dwBCastAddr = input.take<std::uint32_t>();
    }
    return rows;
}

std::vector<lw::IfRow> interfaces(FuzzInput& input) {
    std::vector<lw::IfRow> rows(input.take<std::uint8_t>() % 40);
    for (auto& row : rows) {
        row.dwIndex = ifIndex(input);
        row.dwType = input.take<std::uint8_t>();
        // The status is kept to 0..7, while the type may be any byte value.
        row.dwOperStatus = input.take<std::uint8_t>() % 8;
        // Full 64-bit counters can exceed the signed 64-bit range, which checkRecords requires to
        // read as non-negative.
        row.dwInOctets = input.take<std::uint64_t>();
        row.dwOutOctets = input.take<std::uint64_t>();
        row.dwInErrors = input.take<std::uint64_t>();
        row.dwOutErrors = input.take<std::uint64_t>();
        row.dwInUnknownProtos = input.take<std::uint64_t>();
    }
    return rows;
}

lw::IpHelperStatus status(std::uint8_t raw) {
    // Two of every three byte values give a failing status.
    switch (raw % 3) {
    case 0:
        return lw::IpHelperStatus::Failed;
    case 1:
        return lw::IpHelperStatus::NotSupported;
    default:
        return lw::IpHelperStatus::Ok;
    }
}

// One change of the fake platform before the next read: new tables, or failing reads.
void change(FuzzInput& input, lw::FakeIpHelper& ip) {
    // Each low bit picks one change independently; for example, 5 sets a new address table and
    // makes the next address reads fail. Higher bits are ignored.
    const auto what = input.take<std::uint8_t>();
    if (what & 1) {
        ip.setAddresses(addresses(input));
    }
    if (what & 2) {
        ip.setInterfaces(interfaces(input));
    }
    if (what & 4) {
        ip.failAddressReads(input.take<std::uint8_t>() % 3, status(input.take<std::uint8_t>()));
    }
    if (what & 8) {
        // Now and then the interface table fails for good while the address table reads.
        const auto run = input.take<std::uint8_t>();
        // A byte of 250..255 gives a run of 5000 failed reads; any other byte gives a run of 0..2.
        ip.failInterfaceReads(run >= 250 ? 5'000 : run % 3, status(input.take<std::uint8_t>()));
    }
}

// count comes from tryUpdateAdaptorCount; each slot below it must name its own interface index and
// hold address texts that are dotted quads or empty.
void checkSlots(lw::clsAdaptors& adaptors, std::int16_t count) {
    if (count < 0 || count > lw::clsAdaptors::kMaxAdaptors) {
        fail("adapter count outside 0..16");
    }
    std::set<std::int32_t> seen;
    for (std::int16_t slot = 0; slot < count; ++slot) {
        if (!seen.insert(adaptors.T_index(slot)).second) {
            fail("two slots for one interface");
        }
        if (!dottedQuadOrEmpty(adaptors.Adaptor_IP(slot)) ||
            !dottedQuadOrEmpty(adaptors.Adaptor_Subnet(slot)) ||
            !dottedQuadOrEmpty(adaptors.Adaptor_BroadCast(slot))) {
            fail("a slot's address text is no dotted quad");
        }
    }
    // Slots between count and kMaxAdaptors must still answer T_index.
    for (std::int32_t slot = count; slot < lw::clsAdaptors::kMaxAdaptors; ++slot) {
        (void)adaptors.T_index(slot); // answered, never thrown
    }
}

// hadReading is the state before the update: once a reading exists, a later failed read must keep
// it, and without any reading the count must be zero.
void checkRecords(lw::clsIPStatistics& stats, bool hadReading) {
    const std::int32_t found = stats.Found_Adaptors();
    if (hadReading && !stats.hasReading()) {
        fail("a failed read took back a reading");
    }
    if (!stats.hasReading() && found != 0) {
        fail("adapters counted without a reading of the tables");
    }
    if (found < 0 || found > lw::clsAdaptors::kMaxAdaptors) {
        fail("Found_Adaptors outside 0..16");
    }
    int errors = 0;
    // The handler counts adapter errors; it captures the local errors by reference, so it is
    // cleared at the end before errors goes out of scope.
    stats.onAdaptorError([&errors](std::int16_t) { ++errors; });
    // Records are numbered from 1, and each one up to Found_Adaptors must be selectable without
    // raising an error.
    for (std::int32_t k = 1; k <= found; ++k) {
        stats.setChoose_Adaptor(k);
        if (errors != 0 || stats.Choose_Adaptor() != k) {
            fail("a record within 1..Found_Adaptors is missing");
        }
        if (!dottedQuadOrEmpty(stats.Local_IP()) || !dottedQuadOrEmpty(stats.Subnet()) ||
            !dottedQuadOrEmpty(stats.BroadcastAddr())) {
            fail("a record's address text is no dotted quad");
        }
        if (stats.BytesRecieved() < 0 || stats.BytesSends() < 0 || stats.ErrorPacketsRcv() < 0 ||
            stats.ErrorPacketsSnd() < 0 || stats.UnknowProtocolsRvc() < 0) {
            fail("a counter turned negative");
        }
        (void)stats.Interface_Type();
        (void)stats.OperationStatus();
    }
    // With found at 3, choosing 4 must raise exactly one error, because errors stayed at 0 through
    // the loop.
    stats.setChoose_Adaptor(found + 1);
    if (errors != 1) {
        fail("a number past Found_Adaptors raised no adapter error");
    }
    stats.onAdaptorError(nullptr);
}

// The shared interface table holds rows of addressed links only, each once, ascending.
void checkShared(lw::SharedTables& shared) {
    const lw::IpAddrTable addresses = shared.readAddressTable();
    const lw::IfTable interfaces = shared.readInterfaceTable();
    // A failed address read must make the interface read fail with the same status and return no
    // rows.
    if (addresses.status != lw::IpHelperStatus::Ok) {
        if (interfaces.status != addresses.status || !interfaces.rows.empty()) {
            fail("interface rows without an address table");
        }
        return;
    }
    std::set<std::uint32_t> addressed;
    for (const auto& row : addresses.rows) {
        addressed.insert(row.dwIndex);
    }
    // Each interface row must belong to an addressed index, and indices must strictly ascend,
    // which also rules out duplicates.
    for (std::size_t i = 0; i < interfaces.rows.size(); ++i) {
        if (!addressed.contains(interfaces.rows[i].dwIndex)) {
            fail("a shared interface row of a link without an address");
        }
        if (i > 0 && interfaces.rows[i - 1].dwIndex >= interfaces.rows[i].dwIndex) {
            fail("shared interface rows out of order");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    lw::FakeIpHelper ip;
    lw::FakeClock clock;
    lw::SharedTables shared(ip, clock);
    // The first byte chooses whether both objects read through SharedTables or straight from the
    // fake.
    const bool sharing = (input.take<std::uint8_t>() & 1) != 0;
    // The cast gives both branches of the conditional the common type IpHelper&.
    lw::IpHelper& tables = sharing ? static_cast<lw::IpHelper&>(shared) : ip;
    // Anything from no time at all to a whole tick between two reads.
    const auto timePasses = [&] {
        // One byte times 4 gives 0..1020 ms.
        clock.pass(std::chrono::milliseconds{input.take<std::uint8_t>() * 4});
    };
    lw::RecordingMessageBox messages;
    // The tables change before the objects are built, so the constructors already read fuzzed
    // tables.
    change(input, ip);
    lw::clsAdaptors adaptors(tables, messages);
    lw::clsIPStatistics stats(tables, messages);
    // A freshly built record set must have no reading and count no adapters.
    checkRecords(stats, false);
    // At most 8 rounds run, and fewer if the input runs out.
    for (int round = 0; round < 8 && !input.empty(); ++round) {
        change(input, ip);
        timePasses();
        const auto count = adaptors.tryUpdateAdaptorCount();
        // An empty optional gives no count, so no slots are checked.
        if (count) {
            checkSlots(adaptors, *count);
        }
        change(input, ip);
        timePasses();
        const bool hadReading = stats.hasReading();
        stats.Update_Adaptors_Stat();
        checkRecords(stats, hadReading);
        if (sharing) {
            // The shared tables are checked only after both objects have read through them in this
            // round.
            checkShared(shared);
        }
    }
    return 0;
}
