// The real windows drawn by Qt (offscreen): the launcher and a monitor window after a few samples,
// full and compact, saved as PNGs under the build folder for people to look at.
#include "fakes/FakeClock.h"
#include "fakes/FakeIpHelper.h"
#include "fakes/RecordingLauncher.h"
#include "fakes/RecordingMessageBox.h"
#include "launcher/frmMenu.h"
#include "monitor/MonitorContext.h"
#include "monitor/frmMain.h"
#include "runtime/forms/FormRuntime.h"
#include "runtime/qt/FormGrab.h"
#include "runtime/qt/QtToolkit.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <gtest/gtest.h>
#include <memory>

namespace lw {
namespace {

class Screenshots : public ::testing::Test {
protected:
    void SetUp() override {
        clock.set({9, 5, 3});
        setCounters(0);
        QDir().mkpath(outDir());
    }

    // Two adapters with traffic that grows by a little more each second.
    void setCounters(std::uint64_t step) {
        ip.setInterfaces({fakes::ethernetRow(2, 1'234'567 + step * 41'000, 987'654 + step * 9'000),
                          fakes::ethernetRow(3, 5'000'000'000ULL + step * 125'000, 77'000)});
        ip.setAddresses(
            {fakes::addressRow(2, fakes::ipv4(192, 0, 2, 10), fakes::ipv4(255, 255, 255, 0)),
             fakes::addressRow(3, fakes::ipv4(198, 51, 100, 7), fakes::ipv4(255, 255, 255, 0))});
    }

    static QString outDir() { return QStringLiteral(LINEWARDEN_SCREENSHOT_DIR); }

    qt::QtToolkit toolkit;
    forms::FormRuntime runtime{&toolkit};
    FakeIpHelper ip;
    RecordingMessageBox messages;
    RecordingLauncher programs;
    FakeClock clock;
    MonitorContext context{runtime, ip, messages, clock, NumberSettings{}};
};

TEST_F(Screenshots, LauncherAndMonitorWindowFullAndCompact) {
    auto launcher = std::make_shared<frmMenu>(context, programs);
    launcher->show();
    QApplication::processEvents();

    ASSERT_GE(context.module.MonitorCount, 1);
    auto monitor = context.module.MonitorWindows[1];
    ASSERT_TRUE(monitor && monitor->isVisible());

    for (std::uint64_t second = 1; second <= 6; ++second) {
        setCounters(second);
        clock.advance(second == 4 ? 3 : 1); // one pause, so the history shows idle seconds
        monitor->tmrCount.fire();
    }
    QApplication::processEvents();
    EXPECT_FALSE(monitor->List1.ListCount() == 0);

    const QImage menu = qt::grabForm(*launcher);
    ASSERT_FALSE(menu.isNull());
    // Client area 8,265 x 4,350 twips at 96 DPI.
    EXPECT_EQ(menu.size(), QSize(551, 290));
    EXPECT_TRUE(menu.save(outDir() + "/launcher.png"));

    monitor->SetDisplay(""); // full
    QApplication::processEvents();
    const QImage full = qt::grabForm(*monitor);
    ASSERT_FALSE(full.isNull());
    EXPECT_TRUE(full.save(outDir() + "/monitor-full.png"));

    monitor->SetDisplay(""); // compact
    QApplication::processEvents();
    const QImage compact = qt::grabForm(*monitor);
    ASSERT_FALSE(compact.isNull());
    EXPECT_LT(compact.width(), full.width());
    EXPECT_LT(compact.height(), full.height());
    EXPECT_TRUE(compact.save(outDir() + "/monitor-compact.png"));

    launcher->unload();
    EXPECT_TRUE(runtime.ended());
}

// The widest figures a total label shows, a petabyte with an increase at 10 Gbit/s, in a locale
// that groups digits with a narrow no-break space: both displays, for people to look at.
TEST_F(Screenshots, WidestFiguresFullAndCompact) {
    context.numbers = NumberSettings{"\u202f", ",", "AM", "PM"};
    constexpr std::uint64_t kPetabyte = 1'000'000'000'000'000;
    const auto tables = [this](std::uint64_t received, std::uint64_t sent) {
        ip.setInterfaces({fakes::ethernetRow(2, received, sent)});
        ip.setAddresses(
            {fakes::addressRow(2, fakes::ipv4(192, 0, 2, 10), fakes::ipv4(255, 255, 255, 0))});
    };
    tables(kPetabyte - 1'250'000'000, kPetabyte - 1'250'000'000);
    auto launcher = std::make_shared<frmMenu>(context, programs);
    launcher->show();
    auto monitor = context.module.MonitorWindows[1];
    ASSERT_TRUE(monitor && monitor->isVisible());
    tables(kPetabyte, kPetabyte);
    clock.advance(1);
    monitor->tmrCount.fire();
    ASSERT_EQ(monitor->lblBytesReceived.Caption(),
              "1\u202f000\u202f000\u202f000\u202f000\u202f000  1\u202f250\u202f000\u202f000");

    for (const char* display : {"full", "compact"}) {
        monitor->SetDisplay("");
        QApplication::processEvents();
        const QImage shot = qt::grabForm(*monitor);
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(outDir() + "/monitor-widest-" + display + ".png"));
    }
    launcher->unload();
}

} // namespace
} // namespace lw
