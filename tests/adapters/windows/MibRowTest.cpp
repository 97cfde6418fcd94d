#include "adapters/windows/MibRow.h"

#include <gtest/gtest.h>

namespace lw {
namespace {

TEST(MibRowTest, InterfaceRowTakesEveryCounterWhole) {
    MIB_IF_ROW2 row{};
    row.InterfaceIndex = 17;
    row.Type = 71;
    row.OperStatus = IfOperStatusUp;
    row.InOctets = 0x1'2345'6789ULL; // past 32 bits: the 64-bit counters are the point of the call
    row.OutOctets = 0xFFFF'FFFF'FFFF'FFFEULL;
    row.InErrors = 3;
    row.OutErrors = 4;
    row.InUnknownProtos = 5;
    // Fields the row does not carry must not leak into it.
    row.AdminStatus = NET_IF_ADMIN_STATUS_DOWN;
    row.InUcastPkts = 99;

    IfRow expected;
    expected.dwIndex = 17;
    expected.dwType = 71;
    expected.dwOperStatus = 5;
    expected.dwInOctets = 0x1'2345'6789ULL;
    expected.dwOutOctets = 0xFFFF'FFFF'FFFF'FFFEULL;
    expected.dwInErrors = 3;
    expected.dwOutErrors = 4;
    expected.dwInUnknownProtos = 5;
    EXPECT_EQ(ifRowFromMib(row), expected);
}

TEST(MibRowTest, OperationalStatusGoesOntoTheDisplayedScale) {
    const struct {
        IF_OPER_STATUS platform;
        std::uint32_t shown;
    } cases[] = {
        {IfOperStatusUp, 5},
        {IfOperStatusDown, 2},
        {IfOperStatusTesting, 1},
        {IfOperStatusUnknown, 1},
        {IfOperStatusDormant, 3},
        {IfOperStatusNotPresent, 0},
        {IfOperStatusLowerLayerDown, 2},
        {static_cast<IF_OPER_STATUS>(0), 1}, // none of the published values
    };
    for (const auto& c : cases) {
        MIB_IF_ROW2 row{};
        row.OperStatus = c.platform;
        EXPECT_EQ(ifRowFromMib(row).dwOperStatus, c.shown) << "IF_OPER_STATUS " << c.platform;
    }
}

} // namespace
} // namespace lw
