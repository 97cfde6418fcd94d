/*
 * Runs forms through the real Qt toolkit and checks what the model's settings become in widgets:
 * pixel geometry from twips, window flags, stay-on-top and opacity, click routing, fonts and
 * colours. ProbeForm supplies a frame holding two labels, a button and a timer; the fixture
 * reaches each control's widget through the form's QtFormPeer, which exists only after load or
 * show. Several tests unload a form from its own handler and check that the runtime ends and that
 * the window goes only when deferred deletes are handled. TearDown flushes those deletes so no
 * window outlives its test.
 */
#include "runtime/qt/QtToolkit.h"

#include "runtime/forms/Form.h"
#include "runtime/forms/FormRuntime.h"
#include "runtime/qt/FormGrab.h"
#include "runtime/qt/QtFormPeer.h"
#include "runtime/qt/QtStyle.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace lw::qt {
namespace {

using namespace lw::forms;

// A small window with the kinds of controls the program's windows use.
class ProbeForm : public Form {
public:
    ProbeForm(FormRuntime& runtime, std::string name) : Form(runtime, std::move(name)) {
        // 1440 x 720 twips, which is 96 x 48 pixels at 96 dpi.
        setClientSize(1440, 720);
        fraInfo.setGeometry({0, 0, 1440, 600});
        // The black frame, green label and yellow button are the colours the pixel test looks for.
        fraInfo.setBackColor(Color::rgb(0, 0, 0));
        lblTotal.setGeometry({480, 50, 900, 195});
        lblTotal.setForeColor(Color::rgb(0, 255, 0));
        lblQuiet.setGeometry({480, 300, 900, 195});
        Command2.setGeometry({60, 615, 495, 195});
        Command2.setBackColor(Color::rgb(255, 255, 0));
        Command2.setCaption("X");
    }

    Frame fraInfo{*this, "fraInfo"};
    Label lblTotal{*this, "lblTotal", &fraInfo};
    Label lblQuiet{*this, "lblQuiet", &fraInfo}; // no click handler of its own
    CommandButton Command2{*this, "Command2"};
    Timer tmrCount{*this, "tmrCount"};

    // Lets a test decide at unload time whether to cancel, by setting cancel to a non-zero value.
    std::function<void(int&)> onUnload;
    int activations = 0;

protected:
    void Form_Unload(int& cancel) override {
        if (onUnload) {
            onUnload(cancel);
        }
    }
    void Form_Activate() override { ++activations; }
};

class QtToolkitTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Unloaded windows and timers go with the event loop; make sure they went.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static FormWindow& windowOf(const Form& form) {
        // The reference dynamic_cast throws std::bad_cast if the peer is not a Qt one, and peer()
        // is dereferenced, so the form must already be realized.
        return dynamic_cast<const QtFormPeer&>(*form.peer()).window();
    }
    static QWidget& widgetOf(const Control& control) {
        return *dynamic_cast<const QtFormPeer&>(*control.form().peer()).widgetOf(control);
    }
    // Pumps events until the condition holds; false when it never did.
    static bool pumpUntil(const std::function<bool()>& done) {
        // At most five seconds, processing events for up to 10 ms at a time; done is checked once
        // more at the end, so a condition met at the last moment still counts.
        const QDeadlineTimer deadline(5000);
        while (!done() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return done();
    }

    QtToolkit toolkit;
    FormRuntime runtime{&toolkit};
};

TEST_F(QtToolkitTest, TwipsBecomePixelsAtTheLogicalDpi) {
    ASSERT_EQ(toolkit.logicalDpi(), 96);
    // 15 twips per pixel at 96 dpi: 1440 / 15 = 96 and 15 / 15 = 1.
    EXPECT_EQ(toolkit.toPixels(1440), 96);
    EXPECT_EQ(toolkit.toPixels(15), 1);
    EXPECT_EQ(toolkit.toTwips(96), 1440);

    auto form = std::make_shared<ProbeForm>(runtime, "frmProbe");
    form->load();
    EXPECT_EQ(windowOf(*form).size(), QSize(96, 48));
    // The frame's 1440 x 600 twips become 96 x 40 pixels.
    EXPECT_EQ(widgetOf(form->fraInfo).geometry(), QRect(0, 0, 96, 40));
    // 480, 50, 900 x 195 twips inside the frame: rounded to the nearest pixel.
    EXPECT_EQ(widgetOf(form->lblTotal).geometry(), QRect(32, 3, 60, 13));
    // The label's widget is a child of the frame's, which is why its geometry is relative to the
    // frame: 480 / 15 = 32, 50 / 15 = 3.3 giving 3, 900 / 15 = 60, 195 / 15 = 13.
    EXPECT_EQ(widgetOf(form->lblTotal).parentWidget(), &widgetOf(form->fraInfo));
    form->unload();
}

TEST_F(QtToolkitTest, WindowFlagsFollowTheSettings) {
    struct Case {
        const char* name;
        Form::Settings settings;
        Qt::WindowFlags present;
        Qt::WindowFlags absent;
    };
    const Case cases[] = {
        {"monitor: no buttons, not in the taskbar, on top",
         {BorderStyle::FixedSingle, false, false, false, false, true, false},
         Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint,
         Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
             Qt::WindowSystemMenuHint},
        {"launcher: close box only",
         {BorderStyle::FixedSingle, true, false, false, true, false, true},
         Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowTitleHint,
         Qt::WindowStaysOnTopHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = std::make_shared<ProbeForm>(runtime, "frmProbe");
        form->settings() = c.settings;
        form->load();
        const Qt::WindowFlags flags = windowOf(*form).windowFlags();
        // Every flag in present must be set and none in absent; the window type bits must match
        // exactly, so the type is Tool in one case and Window in the other.
        EXPECT_EQ(flags & c.present, c.present);
        EXPECT_EQ(flags & c.absent, Qt::WindowFlags{});
        EXPECT_EQ(flags & Qt::WindowType_Mask, c.present & Qt::WindowType_Mask);
        // Both cases use a fixed single border, and the window must come out with a single fixed
        // size.
        EXPECT_EQ(windowOf(*form).minimumSize(), windowOf(*form).maximumSize());
        // Without showWithoutActivating the attribute stays off.
        EXPECT_FALSE(windowOf(*form).testAttribute(Qt::WA_ShowWithoutActivating));
        form->unload();
    }
}

// A monitor window shown while the user types elsewhere must not take the keyboard, and must
// still stay on top.
TEST_F(QtToolkitTest, WindowShownWithoutActivatingTakesNoFocusAndStaysOnTop) {
    auto form = std::make_shared<ProbeForm>(runtime, "frmProbe");
    form->settings().stayOnTop = true;
    form->settings().showWithoutActivating = true;
    form->show();
    const QWidget& window = windowOf(*form);
    EXPECT_TRUE(window.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());
    // Visible, yet it did not become the active window.
    EXPECT_FALSE(window.isActiveWindow());
    form->unload();
}

TEST_F(QtToolkitTest, StayOnTopAndOpacityChangeWithoutHidingTheWindow) {
    auto form = std::make_shared<ProbeForm>(runtime, "frmProbe");
    form->settings().stayOnTop = true;
    form->settings().showInTaskbar = false;
    form->show();
    const QWidget& window = windowOf(*form);
    // Kept to prove that the flag change below neither recreates the native window nor moves it.
    const WId native = window.winId();
    const QPoint place = window.pos();

    form->setStayOnTop(false);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    // The same native window, still shown where it was and still a tool window.
    EXPECT_EQ(window.winId(), native);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.pos(), place);
    // showInTaskbar is false, so the window must stay a tool window after its flags change.
    EXPECT_EQ(window.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    form->setStayOnTop(true);
    EXPECT_TRUE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));

    form->setOpacity(0.75);
    EXPECT_DOUBLE_EQ(window.windowHandle()->opacity(), 0.75);
    // Zero is raised to 0.1, so the form can never become fully invisible.
    form->setOpacity(0.0); // never invisible
    EXPECT_DOUBLE_EQ(form->opacity(), 0.1);
    form->unload();
}

TEST_F(QtToolkitTest, ClicksReachTheControlClickedAndNoOther) {
    auto form = std::make_shared<ProbeForm>(runtime, "frmProbe");
    int total = 0, frame = 0, button = 0;
    form->lblTotal.onClick([&] { ++total; });
    form->fraInfo.onClick([&] { ++frame; });
    form->Command2.onClick([&] { ++button; });
    form->show();

    QTest::mouseClick(&widgetOf(form->lblTotal), Qt::LeftButton);
    EXPECT_EQ(total, 1);
    // lblQuiet has no handler, and neither its left click nor a right click on lblTotal may reach
    // the frame's handler.
    QTest::mouseClick(&widgetOf(form->lblQuiet), Qt::LeftButton);
    QTest::mouseClick(&widgetOf(form->lblTotal), Qt::RightButton);
    EXPECT_EQ(frame, 0);
    // Two pixels in and 38 down: left of both labels, which start at x 32, and below lblQuiet,
    // which spans y 20 to 32, so the frame itself is hit.
    QTest::mouseClick(&widgetOf(form->fraInfo), Qt::LeftButton, {}, QPoint(2, 38));
    EXPECT_EQ(frame, 1);
    QTest::mouseClick(&widgetOf(form->Command2), Qt::LeftButton);
    EXPECT_EQ(button, 1);
    EXPECT_EQ(total, 1);
    form->unload();
}

TEST_F(QtToolkitTest, UnloadInsideOwnClickHandlerIsSafe) {
    auto slot = std::make_shared<ProbeForm>(runtime, "frmProbe");
    slot->show();
    QPointer<QWidget> window = &windowOf(*slot);
    QWidget* label = &widgetOf(slot->lblTotal);
    // The handler unloads its own form and drops the last shared_ptr to it while the click is
    // still being handled; the click must return without touching the freed form.
    slot->lblTotal.onClick([&] {
        slot->unload();
        slot.reset();
    });

    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(slot, nullptr);
    // frmProbe is the only form, so unloading it ends the runtime.
    EXPECT_TRUE(runtime.ended());
    ASSERT_FALSE(window.isNull()); // still there until the event loop comes round
    EXPECT_FALSE(window->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The QPointer turns null once the window is deleted.
    EXPECT_TRUE(window.isNull());
}

TEST_F(QtToolkitTest, TickThatUnloadsItsFormStopsItsTimer) {
    auto form = std::make_shared<ProbeForm>(runtime, "frmMain");
    int ticks = 0;
    form->tmrCount.onTimer([&] {
        ++ticks;
        form->unload();
    });
    // A 1 ms interval so the first tick comes at once.
    form->tmrCount.setInterval(1);
    form->tmrCount.setEnabled(true);
    form->show();
    ASSERT_TRUE(pumpUntil([&] { return runtime.ended(); }));
    // 20 ms more: a timer left running after the unload would tick again and raise ticks above 1.
    QTest::qWait(20);
    EXPECT_EQ(ticks, 1);
}

TEST_F(QtToolkitTest, CloseBoxAsksTheFormAndTheLastUnloadEndsTheEventLoop) {
    auto menu = std::make_shared<ProbeForm>(runtime, "frmMenu");
    auto monitor = std::make_shared<ProbeForm>(runtime, "frmMain");
    bool refuse = true;
    // While refuse is set, cancel keeps the menu loaded; once it is cleared, unloading the menu
    // also unloads the monitor.
    menu->onUnload = [&](int& cancel) {
        if (refuse) {
            cancel = 1;
            return;
        }
        monitor->unload();
    };
    monitor->load(); // loaded, never shown
    menu->show();

    // The close box asks the form; Form_Unload sets cancel, so the form stays loaded and its
    // window stays visible.
    windowOf(*menu).close();
    EXPECT_TRUE(menu->isLoaded());
    EXPECT_TRUE(windowOf(*menu).isVisible());

    refuse = false;
    // The close is queued so that it runs inside exec below; the second timer exits with 1 if the
    // loop has not ended within 5 s, failing the expectation of 0.
    QTimer::singleShot(0, &windowOf(*menu), [&] { windowOf(*menu).close(); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(runtime.ended());
    EXPECT_FALSE(monitor->isLoaded());
}

TEST_F(QtToolkitTest, OuterGeometryIncludesTheFrame) {
    auto form = std::make_shared<ProbeForm>(runtime, "frmMain");
    // Top and Left are in twips and place the outer frame: 1175 / 15 = 78.3 giving 78, 8455 / 15 =
    // 563.7 giving 564.
    form->setTop(1175);
    form->setLeft(8455);
    form->show();
    FormWindow& window = windowOf(*form);
    // The frame's margins on each side, from the difference between frame and client geometry.
    const QMargins frame(window.geometry().left() - window.frameGeometry().left(),
                         window.geometry().top() - window.frameGeometry().top(),
                         window.frameGeometry().right() - window.geometry().right(),
                         window.frameGeometry().bottom() - window.geometry().bottom());
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(564, 78));
    EXPECT_EQ(form->Top(), 1175);
    EXPECT_EQ(form->Left(), 8455);
    // Height includes the frame: 720 twips of client area plus the top and bottom margins in
    // twips.
    EXPECT_EQ(form->Height(), 720 + toolkit.toTwips(frame.top() + frame.bottom()));

    form->setHeight(1500);
    form->setWidth(2860);
    // setWidth and setHeight size the outer frame: 2860 / 15 = 190.7 giving 191, 1500 / 15 = 100.
    EXPECT_EQ(window.frameGeometry().size(), QSize(191, 100));
    EXPECT_EQ(form->Height(), 1500);
    form->unload();
}

TEST_F(QtToolkitTest, CentredWindowAndActivation) {
    auto form = std::make_shared<ProbeForm>(runtime, "frmMenu");
    form->settings().centerOnFirstShow = true;
    form->show();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = windowOf(*form).frameGeometry();
    // Within one pixel of the centre of the available area, allowing for rounding.
    EXPECT_LE(std::abs(frame.center().x() - available.center().x()), 1);
    EXPECT_LE(std::abs(frame.center().y() - available.center().y()), 1);
    // Left reads back the frame's left edge, converted to twips.
    EXPECT_EQ(form->Left(), toolkit.toTwips(frame.left()));
    // Activation can arrive after show returns, so events are pumped until Form_Activate has run.
    EXPECT_TRUE(pumpUntil([&] { return form->activations > 0; }));
    form->unload();
}

TEST_F(QtToolkitTest, ControlsUseTheirOwnFontOrElseTheFormsNotTheFramesFont) {
    auto form = std::make_shared<ProbeForm>(runtime, "frmMain");
    // The form's font is bold and the frame's is not, so lblQuiet, which has no font of its own,
    // shows whether it follows the form or its parent frame.
    form->setFont(Font{"MS Sans Serif", 8.25, true});
    form->fraInfo.setFont(Font{"MS Sans Serif", 8.25, false});
    form->lblTotal.setFont(Font{"Terminal", 6, true});
    form->load();
    // Qt fills what a widget's font leaves open from its parent's; none of that may show.
    const auto same = [](const QFont& a, const QFont& b) {
        return a.family() == b.family() && a.pointSizeF() == b.pointSizeF() &&
               a.bold() == b.bold() && a.stretch() == b.stretch();
    };
    EXPECT_TRUE(same(widgetOf(form->lblTotal).font(), qtFont(form->lblTotal.font())));
    EXPECT_TRUE(same(widgetOf(form->lblQuiet).font(), qtFont(form->font())));

    // A new form font must reach lblQuiet and leave lblTotal with its own font.
    form->setFont(Font{"MS Sans Serif", 10, false});
    EXPECT_TRUE(same(widgetOf(form->lblQuiet).font(), qtFont(form->font())));
    EXPECT_TRUE(same(widgetOf(form->lblTotal).font(), qtFont(form->lblTotal.font())));
    form->unload();
}

TEST_F(QtToolkitTest, ColoursShowAndLabelsKeepTheirTrailingSpaces) {
    auto form = std::make_shared<ProbeForm>(runtime, "frmMain");
    // Right-aligned with ten trailing spaces, the visible 88 must sit left of a blank field at the
    // label's right end.
    form->lblTotal.setAlignment(Alignment::Right);
    form->lblTotal.setFont(Font{"Terminal", 6, true});
    form->lblTotal.setCaption("88" + std::string(10, ' '));
    form->show();
    // Converted to RGB32 so that each pixel reads as a plain colour.
    const QImage image = grabForm(*form).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());
    // Logical coordinates are scaled by the device pixel ratio so the checks hold on a high-dpi
    // grab.
    const qreal ratio = image.devicePixelRatio();
    const auto at = [&](int x, int y) {
        return QColor(image.pixel(qRound(x * ratio), qRound(y * ratio)));
    };
    // Just left of the label and inside the black frame.
    EXPECT_EQ(at(31, 20), QColor(0, 0, 0));    // the frame
    // The button's top is 615 / 15 = 41 and its left is 60 / 15 = 4, so this point is inside it,
    // below the frame's 40 pixels.
    EXPECT_EQ(at(8, 47), QColor(255, 255, 0)); // the button, left of its caption

    // The label (32..91 across) is transparent over the frame; its text sits left of a
    // ten-space field at the right end.
    const QRect label = widgetOf(form->lblTotal).geometry();
    int green = 0, greenInField = 0;
    for (int x = label.left(); x <= label.right(); ++x) {
        for (int y = label.top(); y <= label.bottom(); ++y) {
            const QColor c = at(x, y);
            // Each pixel is either free of green or free of red and blue: the label paints no
            // background of its own over the black frame.
            EXPECT_TRUE(c.green() == 0 || (c.red() == 0 && c.blue() == 0)) << x << "," << y;
            if (c.green() > 128) {
                ++green;
                // The rightmost 40 pixels are taken as the space field; no green pixel may fall
                // there.
                greenInField += x > label.right() - 40 ? 1 : 0;
            }
        }
    }
    EXPECT_GT(green, 0);
    EXPECT_EQ(greenInField, 0);
    form->unload();
}

} // namespace
} // namespace lw::qt
