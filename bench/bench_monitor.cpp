// One tick of a monitor window next to the statistics refresh it is built around, both on the
// real netlink backend. The counters are made to grow on every read so that each tick takes the
// full path: totals, history, average, running total and caption.
#include "adapters/clsIPStatistics.h"
#include "adapters/linux/NetlinkIpHelper.h"
#include "launcher/frmMenu.h"
#include "monitor/MonitorContext.h"
#include "monitor/frmMain.h"
#include "runtime/Clock.h"
#include "runtime/MessageBoxService.h"
#include "runtime/ProgramLauncher.h"
#include "runtime/forms/FormRuntime.h"
#include "runtime/qt/QtToolkit.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

// The kernel's tables, with every byte counter moved on by a few kilobytes per read.
class GrowingIpHelper : public lw::IpHelper {
public:
    lw::IfTable readInterfaceTable() override {
        lw::IfTable table = backend_.readInterfaceTable();
        grown_ += 4096;
        for (auto& row : table.rows) {
            row.dwInOctets += grown_;
            row.dwOutOctets += grown_ / 2;
        }
        return table;
    }
    lw::IpAddrTable readAddressTable() override { return backend_.readAddressTable(); }

private:
    lw::NetlinkIpHelper backend_;
    std::uint64_t grown_ = 0;
};

class CountingMessageBox : public lw::MessageBoxService {
public:
    void show(const std::string&, int, const std::string&) override { ++shown; }
    int shown = 0;
};

class NoBrowser : public lw::ProgramLauncher {
public:
    void openUrl(const std::string&) override {}
};

// A clock one second further on at every look, so that each tick is one second after the last.
class SteppingClock : public lw::Clock {
public:
    lw::TimeOfDay now() const override {
        ++seconds_;
        const long long s = seconds_ % 86400;
        return {static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60),
                static_cast<int>(s % 60)};
    }
    std::chrono::milliseconds elapsed() const override { return std::chrono::seconds{seconds_}; }

private:
    mutable long long seconds_ = 9 * 3600;
};

void BM_UpdateAdaptorsStat(benchmark::State& state) {
    GrowingIpHelper backend;
    CountingMessageBox messages;
    lw::clsIPStatistics statistics(backend, messages);
    statistics.setChoose_Adaptor(statistics.Found_Adaptors());
    for (auto _ : state) {
        statistics.Update_Adaptors_Stat();
        benchmark::DoNotOptimize(statistics.BytesRecieved());
    }
}
BENCHMARK(BM_UpdateAdaptorsStat);

// A launcher with its set, built on Qt widgets drawn offscreen; ticks the first visible window.
void tickBenchmark(benchmark::State& state, bool paint) {
    lw::qt::QtToolkit toolkit;
    lw::forms::FormRuntime runtime{&toolkit};
    GrowingIpHelper backend;
    CountingMessageBox messages;
    NoBrowser browser;
    SteppingClock clock;
    lw::MonitorContext context{runtime, backend, messages, clock, lw::NumberSettings{}};
    auto launcher = std::make_shared<lw::frmMenu>(context, browser);
    launcher->show();

    std::shared_ptr<lw::frmMain> window;
    for (int slot = 1; slot <= context.module.MonitorCount; ++slot) {
        auto candidate = context.module.MonitorWindows[slot];
        if (candidate && candidate->isVisible()) {
            window = candidate;
            break;
        }
    }
    if (!window) {
        state.SkipWithError("no adapter with a usable address here");
        launcher->unload();
        return;
    }
    for (auto _ : state) {
        window->tmrCount_Timer();
        if (paint) {
            QApplication::processEvents();
        }
    }
    if (!window->isLoaded() || messages.shown != 0) {
        state.SkipWithError("the window unloaded or a message box was shown");
    }
    launcher->unload();
    QApplication::processEvents();
}

void BM_Tick(benchmark::State& state) {
    tickBenchmark(state, false);
}
BENCHMARK(BM_Tick);

// The tick and the repaint of what it changed, as the event loop would do right after it.
void BM_TickAndPaint(benchmark::State& state) {
    tickBenchmark(state, true);
}
BENCHMARK(BM_TickAndPaint);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
