#pragma once

#include "adapters/ShownAdaptors.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeIpHelper.h"
#include "fakes/RecordingMessageBox.h"
#include "monitor/LauncherLink.h"
#include "monitor/MonitorContext.h"
#include "monitor/frmMain.h"
#include "runtime/forms/FormRuntime.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace lw::testing {

// One adapter of the fake tables: an Ethernet link with one IPv4 address.
struct FakeAdaptor {
    std::uint32_t ifIndex = 0;
    std::array<std::uint8_t, 4> address{};
    std::uint64_t received = 0;
    std::uint64_t sent = 0;
};

// The fake tables, with a hook that runs before every read: lets a test change the tables at
// a chosen moment inside a longer operation.
class HookedIpHelper : public FakeIpHelper {
public:
    IfTable readInterfaceTable() override {
        if (beforeRead) {
            beforeRead();
        }
        return FakeIpHelper::readInterfaceTable();
    }
    IpAddrTable readAddressTable() override {
        if (beforeRead) {
            beforeRead();
        }
        return FakeIpHelper::readAddressTable();
    }

    std::function<void()> beforeRead;
};

// Stands in for the launcher where a monitor window is tested on its own.
class RecordingLink : public LauncherLink {
public:
    void ReloadMe() override {
        ++reloads;
        if (onReload) {
            onReload();
        }
    }
    std::shared_ptr<forms::Form> newSpareLauncher() override {
        ++spares;
        return nullptr;
    }

    int reloads = 0;
    int spares = 0;
    std::function<void()> onReload;
};

// The services, the fake tables and a fresh module state, all headless.
class MonitorBed {
public:
    MonitorBed() { clock.set({10, 0, 0}); }

    // Both tables at once, as the platform would show them.
    void setAdaptors(const std::vector<FakeAdaptor>& adaptors) {
        std::vector<IfRow> links;
        std::vector<IpAddrRow> addresses;
        for (const auto& a : adaptors) {
            links.push_back(fakes::ethernetRow(a.ifIndex, a.received, a.sent));
            addresses.push_back(fakes::addressRow(
                a.ifIndex, fakes::ipv4(a.address[0], a.address[1], a.address[2], a.address[3]),
                fakes::ipv4(255, 255, 255, 0)));
        }
        ip.setInterfaces(std::move(links));
        ip.setAddresses(std::move(addresses));
    }

    // A window loaded the way the launcher loads the next one of its set.
    std::shared_ptr<frmMain> loadWindow() {
        auto window = std::make_shared<frmMain>(context);
        window->load();
        return window;
    }

    HookedIpHelper ip;
    // The tables as the program's windows see them: without the adapters the user hid.
    ShownAdaptors shown{ip, [this](const std::string& id) { return context.memory.isHidden(id); }};
    RecordingMessageBox messages;
    FakeClock clock;
    forms::FormRuntime runtime{nullptr};
    MonitorContext context{runtime, shown, messages, clock, NumberSettings{}};
};

} // namespace lw::testing
