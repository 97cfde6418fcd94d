/*
 * Tests the conversion from the Windows `MIB_IF_ROW2` to the program's own `IfRow`. It checks that
 * the 64-bit counters are copied in full, that `adaptorIdentity` picks either the hardware address
 * or the alias, and that each `IF_OPER_STATUS` value lands on the status scale the program
 * displays.
 */
#include "adapters/windows/MibRow.h"

#include <algorithm>
#include <cwchar>
#include <gtest/gtest.h>
#include <vector>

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
    // `IfOperStatusUp` becomes 5, as the status table in the last test also shows.
    expected.dwOperStatus = 5;
    expected.dwInOctets = 0x1'2345'6789ULL;
    expected.dwOutOctets = 0xFFFF'FFFF'FFFF'FFFEULL;
    expected.dwInErrors = 3;
    expected.dwOutErrors = 4;
    expected.dwInUnknownProtos = 5;
    EXPECT_EQ(ifRowFromMib(row), expected);
}

TEST(MibRowTest, IdentityIsTheHardwareAddressOfAHardwareAdapterElseItsAlias) {
    struct Case {
        const wchar_t* alias;
        bool hardware;
        std::vector<std::uint8_t> address;
        const char* identity;
    };
    // A hardware adapter with a non-zero address is named by its bytes in lowercase hex joined by
    // dashes. A non-hardware adapter falls back to its alias, and so does a hardware adapter whose
    // address is all zeros. The expected aliases are UTF-8, so the wide "é" appears as two bytes.
    const Case cases[] = {
        {L"Ethernet 2", true, {0x00, 0x15, 0x5d, 0x01, 0x02, 0x0a}, "hw-00-15-5d-01-02-0a"},
        // A VPN's or a virtual switch's adapter: its address is made up or copied.
        {L"vEthernet (Default Switch)",
         false,
         {0x00, 0x15, 0x5d, 0x01, 0x02, 0x0a},
         "name-vEthernet (Default Switch)"},
        {L"Loopback Pseudo-Interface 1", false, {}, "name-Loopback Pseudo-Interface 1"},
        {L"WLAN \u00e9t\u00e9", true, {0, 0, 0, 0, 0, 0}, "name-WLAN \xc3\xa9t\xc3\xa9"},
    };
    for (const Case& c : cases) {
        MIB_IF_ROW2 row{};
        row.InterfaceIndex = 4;
        // `wcsncpy` pads the rest of `Alias` with zeros, so each of these short aliases ends
        // terminated.
        wcsncpy(row.Alias, c.alias, IF_MAX_STRING_SIZE);
        row.InterfaceAndOperStatusFlags.HardwareInterface = c.hardware ? 1 : 0;
        // An empty vector gives a length of 0, the case of an adapter with no physical address.
        row.PhysicalAddressLength = static_cast<ULONG>(c.address.size());
        std::copy(c.address.begin(), c.address.end(), row.PhysicalAddress);
        // The identity is computed from the converted row, so `ifRowFromMib` must carry the alias,
        // the hardware flag and the address along with the counters.
        EXPECT_EQ(adaptorIdentity(ifRowFromMib(row)), c.identity) << c.identity;
    }
}

TEST(MibRowTest, OperationalStatusGoesOntoTheDisplayedScale) {
    // The scale is not one-to-one: Testing and Unknown both show 1, Down and LowerLayerDown both
    // show 2, and a value outside the enumeration also shows 1.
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
