#include "launcher/SampleMonitor.h"

#include "adapters/IpHelper.h"
#include "monitor/MonitorContext.h"
#include "monitor/frmMain.h"
#include "runtime/Clock.h"
#include "runtime/MessageBoxService.h"
#include "runtime/forms/FormRuntime.h"

#include <array>
#include <bit>
#include <cstdint>

namespace lw {

namespace {

// One Ethernet adapter at 192.0.2.10 whose counters grow by a little more each second.
class SampleTables : public IpHelper {
public:
    IfTable readInterfaceTable() override {
        IfRow row;
        row.dwIndex = 2;
        row.dwType = 6;
        row.dwOperStatus = 5;
        row.dwInOctets = 48'215'342 + step * 41'250 + step * step * 1'500;
        row.dwOutOctets = 6'912'407 + step * 9'300;
        row.dwInErrors = 0;
        row.dwOutErrors = 0;
        row.dwInUnknownProtos = 3;
        return {IpHelperStatus::Ok, {row}};
    }
    IpAddrTable readAddressTable() override {
        IpAddrRow row;
        row.dwAddr = address(192, 0, 2, 10);
        row.dwMask = address(255, 255, 255, 0);
        row.dwBCastAddr = address(192, 0, 2, 255);
        row.dwIndex = 2;
        return {IpHelperStatus::Ok, {row}};
    }
    std::uint64_t step = 0;

private:
    // Network byte order: the first octet is the first byte in memory.
    static std::uint32_t address(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
        return std::bit_cast<std::uint32_t>(std::array<std::uint8_t, 4>{a, b, c, d});
    }
};

class SampleClock : public Clock {
public:
    TimeOfDay now() const override { return {9, 5, seconds}; }
    std::chrono::milliseconds elapsed() const override { return std::chrono::seconds{seconds}; }
    int seconds = 3;
};

// Nothing of the sample is ever reported.
class NoMessages : public MessageBoxService {
public:
    void show(const std::string&, int, const std::string&) override {}
};

// Declared in the order they must outlive each other: the window goes first.
struct SampleWorld {
    explicit SampleWorld(const NumberSettings& numbers)
        : context{runtime, tables, messages, clock, numbers} {}
    forms::FormRuntime runtime{nullptr};
    SampleTables tables;
    NoMessages messages;
    SampleClock clock;
    MonitorContext context;
    std::shared_ptr<frmMain> window;
};

} // namespace

SampleMonitor makeSampleMonitor(const NumberSettings& numbers) {
    auto world = std::make_shared<SampleWorld>(numbers);
    world->window = std::make_shared<frmMain>(world->context);
    frmMain& window = *world->window;
    window.load();

    SampleMonitor sample;
    if (const clsIPStatistics* statistics = window.Test1()) {
        sample.address = statistics->Local_IP();
        sample.type = statistics->Interface_Type();
        sample.status = statistics->OperationStatus();
    }
    // A few seconds of traffic with one pause, so the history shows idle seconds too.
    for (int second = 1; second <= 6; ++second) {
        world->tables.step = static_cast<std::uint64_t>(second);
        world->clock.seconds += second == 4 ? 3 : 1;
        window.tmrCount.fire();
    }
    const std::string& caption = window.Caption();
    constexpr std::size_t kTimeLength = 11;
    if (caption.size() >= kTimeLength) {
        sample.time = caption.substr(caption.size() - kTimeLength);
    }
    // The filled-in controls are what is drawn; the window itself must not stay loaded.
    window.unload();
    sample.window = std::shared_ptr<frmMain>(world, world->window.get());
    return sample;
}

} // namespace lw
