// The program's windows as a desktop user meets them, drawn by Qt offscreen: the launcher's
// picture, what screen readers are told, and both at the screen density the run is given
// (QT_SCALE_FACTOR or QT_FONT_DPI).
#include "fakes/FakeClock.h"
#include "fakes/FakeIpHelper.h"
#include "fakes/RecordingLauncher.h"
#include "fakes/RecordingMessageBox.h"
#include "launcher/frmMenu.h"
#include "monitor/MonitorContext.h"
#include "monitor/frmMain.h"
#include "runtime/ValueFormat.h"
#include "runtime/forms/FormRuntime.h"
#include "runtime/qt/FormGrab.h"
#include "runtime/qt/FormWindow.h"
#include "runtime/qt/QtFormPeer.h"
#include "runtime/qt/QtToolkit.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace lw {
namespace {

class Desktop : public ::testing::Test {
protected:
    void SetUp() override {
        clock.set({14, 30, 0});
        ip.setInterfaces({fakes::ethernetRow(2, 1'234'567, 987'654)});
        ip.setAddresses(
            {fakes::addressRow(2, fakes::ipv4(192, 0, 2, 10), fakes::ipv4(255, 255, 255, 0))});
        launcher->show();
        QApplication::processEvents();
    }
    void TearDown() override { launcher->unload(); }

    const qt::QtFormPeer& peerOf(const forms::Form& form) {
        return dynamic_cast<const qt::QtFormPeer&>(*form.peer());
    }

    qt::QtToolkit toolkit;
    forms::FormRuntime runtime{&toolkit};
    FakeIpHelper ip;
    RecordingMessageBox messages;
    RecordingLauncher programs;
    FakeClock clock;
    MonitorContext context{runtime, ip, messages, clock, NumberSettings{}};
    std::shared_ptr<frmMenu> launcher = std::make_shared<frmMenu>(context, programs);
};

// Whether some pixel of the area is close to the colour.
bool hasColour(const QImage& image, const QRect& area, QColor wanted, int tolerance) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 128 && std::abs(c.red() - wanted.red()) <= tolerance &&
                std::abs(c.green() - wanted.green()) <= tolerance &&
                std::abs(c.blue() - wanted.blue()) <= tolerance) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(Desktop, LauncherPictureHasItsSizeCaptionsAndLines) {
    const QImage picture = peerOf(*launcher).window().picture();
    ASSERT_FALSE(picture.isNull());
    const qreal ratio = picture.devicePixelRatio();
    // 551 x 239 at 96 DPI, scaled with the logical DPI and then the device pixel ratio.
    const double scale = toolkit.logicalDpi() / 96.0 * ratio;
    EXPECT_NEAR(picture.width(), 551 * scale, 1.0);
    EXPECT_NEAR(picture.height(), 239 * scale, 1.0);

    // Black text in each caption's area, and the green of the lines somewhere.
    const forms::PictureContent content = launcher->picture()->compose();
    for (const forms::Callout& callout : content.callouts) {
        const QRect area(QPointF(toolkit.toPixels(callout.textArea.left) * ratio,
                                 toolkit.toPixels(callout.textArea.top) * ratio)
                             .toPoint(),
                         QSizeF(toolkit.toPixels(callout.textArea.width) * ratio,
                                toolkit.toPixels(callout.textArea.height) * ratio)
                             .toSize());
        EXPECT_TRUE(hasColour(picture, area.intersected(picture.rect()), Qt::black, 40))
            << callout.text;
    }
    EXPECT_TRUE(hasColour(picture, picture.rect(), QColor(0, 140, 0), 30));

    // The launcher's window shows it: the grab of its client area carries the picture's lines.
    const QImage window = qt::grabForm(*launcher);
    EXPECT_TRUE(
        hasColour(window, QRect(0, 0, window.width(), picture.height()), QColor(0, 140, 0), 30));
}

TEST_F(Desktop, DrawingThePictureLeavesNoWindowBehind) {
    launcher->unload();
    // The windows of the first load go (outside an event loop only an explicit call deletes).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    launcher->show();
    // Before any event runs: every form window left is a shown one (the launcher and its monitor
    // windows), none is the sample the picture was drawn from.
    int hidden = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (dynamic_cast<qt::FormWindow*>(widget) != nullptr && !widget->isVisible()) {
            ++hidden;
        }
    }
    EXPECT_EQ(hidden, 0);
    EXPECT_TRUE(launcher->isVisible());
}

TEST_F(Desktop, ScreenReadersGetEveryValueAndWhatItIs) {
    ASSERT_GE(context.module.MonitorCount, 1);
    const auto monitor = context.module.MonitorWindows[1];
    ASSERT_TRUE(monitor && monitor->isVisible());
    const qt::QtFormPeer& peer = peerOf(*monitor);

    for (forms::Label* label :
         {&monitor->lblBytesReceived, &monitor->lblBytesSends, &monitor->lblErrRCV,
          &monitor->lblErrSND, &monitor->lblUnkProtocols, &monitor->Label2, &monitor->Label1}) {
        label->setCaption(label->Caption() + "1"); // the name follows the value as it changes
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(peer.widgetOf(*label));
        ASSERT_NE(iface, nullptr) << label->name();
        EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), label->Caption()) << label->name();
        EXPECT_FALSE(iface->text(QAccessible::Description).isEmpty()) << label->name();
    }
    for (const forms::Control* named : std::initializer_list<const forms::Control*>{
             &monitor->List1, &monitor->List2, &monitor->Command2, &launcher->Command1,
             &launcher->Text1}) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(
            peer.widgetOf(*named) ? peer.widgetOf(*named) : peerOf(*launcher).widgetOf(*named));
        ASSERT_NE(iface, nullptr) << named->name();
        EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty()) << named->name();
    }
    // The windows are named by their captions.
    for (const forms::Form* form :
         std::initializer_list<const forms::Form*>{monitor.get(), launcher.get()}) {
        QAccessibleInterface* iface =
            QAccessible::queryAccessibleInterface(&peerOf(*form).window());
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), form->Caption());
    }
}

// The widest figures a total label must show, a petabyte and an increase at 10 Gbit/s, fit it in
// the figures' font at this density, and the compact display still shows the label whole.
TEST_F(Desktop, WidestFiguresFitInBothDisplays) {
    ASSERT_GE(context.module.MonitorCount, 1);
    const auto monitor = context.module.MonitorWindows[1];
    ASSERT_TRUE(monitor && monitor->isVisible());
    const qt::QtFormPeer& peer = peerOf(*monitor);
    const NumberSettings settings[] = {
        {",", ".", "AM", "PM"}, {".", ",", "AM", "PM"}, {"\u202f", ",", "AM", "PM"}};
    for (forms::Label* label : {&monitor->lblBytesReceived, &monitor->lblBytesSends}) {
        const QWidget* widget = peer.widgetOf(*label);
        ASSERT_NE(widget, nullptr);
        for (const NumberSettings& numbers : settings) {
            const std::string text =
                formatTotalAndIncrease(1'000'000'000'000'000, 1'250'000'000, numbers);
            SCOPED_TRACE(text);
            const QFontMetricsF metrics(widget->font());
            const QString shown = QString::fromStdString(text);
            EXPECT_LE(metrics.horizontalAdvance(shown), widget->width()) << label->name();
            // Also where every glyph's advance is rounded up to a whole pixel, as GDI and fully
            // hinted desktops do.
            const double digit = std::ceil(metrics.horizontalAdvance(QLatin1Char('0')));
            EXPECT_LE(digit * static_cast<double>(shown.size()), widget->width()) << label->name();
        }
        for (const char* display : {"full", "compact"}) {
            monitor->SetDisplay("");
            QApplication::processEvents();
            const int right = widget->mapTo(&peer.window(), QPoint(widget->width(), 0)).x();
            EXPECT_LE(right, peer.window().width()) << label->name() << " " << display;
        }
    }
}

} // namespace
} // namespace lw
