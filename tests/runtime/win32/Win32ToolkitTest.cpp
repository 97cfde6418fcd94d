/*
 * Drives the Win32 toolkit behind the forms model through real windows. It covers twip-to-pixel
 * placement and DPI changes, window styles and ownership from form settings, topmost and opacity,
 * windows that show without activating, label text, shared fonts, list row height, painted
 * colours, pictures composed from another form, real mouse clicks, timers under a message box, and
 * closing. Each test builds forms on a FormRuntime bound to one suite-wide toolkit, shows them,
 * then inspects the native windows with Win32 calls. Where an effect arrives asynchronously it
 * pumps messages through pumpFor or pumpUntil.
 */
#include "runtime/win32/Win32Toolkit.h"

#include "runtime/forms/Form.h"
#include "runtime/forms/FormRuntime.h"
#include "runtime/win32/FormWindow.h"
#include "runtime/win32/Win32FormPeer.h"
#include "runtime/win32/Win32MessageBox.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace lw::win32 {
namespace {

using namespace lw::forms;

// A small window with the kinds of controls the program's windows use.
class ProbeForm : public Form {
public:
    // Geometry is in twips. The colours differ on purpose: a blue form, a black frame, green label
    // text and a yellow button, so a pixel check can tell which surface a pixel belongs to.
    ProbeForm(FormRuntime& runtime, std::string name) : Form(runtime, std::move(name)) {
        setClientSize(1440, 720);
        setBackColor(Color::rgb(0, 0, 255));
        fraInfo.setGeometry({0, 0, 1440, 600});
        fraInfo.setBackColor(Color::rgb(0, 0, 0));
        lblTotal.setGeometry({480, 50, 900, 195});
        lblTotal.setForeColor(Color::rgb(0, 255, 0));
        lblQuiet.setGeometry({480, 300, 900, 195});
        Command2.setGeometry({60, 615, 495, 90});
        Command2.setBackColor(Color::rgb(255, 255, 0));
        Command2.setCaption("X");
        List1.setGeometry({660, 615, 780, 105});
    }

    Frame fraInfo{*this, "fraInfo"};
    // Both labels name fraInfo as their parent. Members initialise in declaration order, so
    // fraInfo must stay declared above them.
    Label lblTotal{*this, "lblTotal", &fraInfo};
    Label lblQuiet{*this, "lblQuiet", &fraInfo}; // no click handler of its own
    CommandButton Command2{*this, "Command2"};
    ListBox List1{*this, "List1"};
    Timer tmrCount{*this, "tmrCount"};

    std::function<void(int&)> onUnload;

protected:
    // Forwards to the hook when one is set. A hook that sets cancel to a nonzero value keeps the
    // form loaded; without a hook, cancel is left as it came.
    void Form_Unload(int& cancel) override {
        if (onUnload) {
            onUnload(cancel);
        }
    }
};

// The density the run was set up with (the Wine prefix's LogPixels).
UINT expectedDpi() {
    const char* value = std::getenv("LINEWARDEN_EXPECT_DPI");
    // When the variable is unset the expected density is 96. A non-numeric value gives 0 through
    // atoi, which fails the DPI assertion.
    return value != nullptr ? static_cast<UINT>(std::atoi(value)) : 96;
}

// The toolkit is a raw pointer living for the whole suite, while each test gets its own
// FormRuntime bound to it.
class Win32ToolkitTest : public ::testing::Test {
protected:
    // One toolkit for the whole program, as the real one has.
    static void SetUpTestSuite() { shared = new Win32Toolkit; }
    static void TearDownTestSuite() {
        delete shared;
        shared = nullptr;
    }

    void TearDown() override {
        // Released windows are destroyed from the message loop; let that happen. A test whose
        // forms all unloaded has posted the end of the loop: the next test starts afresh.
        MSG quit;
        // Removes only WM_QUIT messages, leaving everything else for the pump below.
        while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        pumpFor(std::chrono::milliseconds(50));
    }

    static FormWindow& windowOf(const Form& form) {
        // The dynamic_cast to a reference throws std::bad_cast if the form's peer is another kind.
        return dynamic_cast<const Win32FormPeer&>(*form.peer()).window();
    }
    static HWND hwndOf(const Form& form) { return windowOf(form).hwnd(); }
    static HWND hwndOf(const Control& control) {
        // A control's window is found through its form's window, which maps controls to their
        // peers.
        return windowOf(control.form()).peerOf(control)->hwnd();
    }
    static LONG_PTR style(HWND hwnd) { return GetWindowLongPtrW(hwnd, GWL_STYLE); }
    static LONG_PTR exStyle(HWND hwnd) { return GetWindowLongPtrW(hwnd, GWL_EXSTYLE); }

    void pumpFor(std::chrono::milliseconds duration) {
        const auto end = std::chrono::steady_clock::now() + duration;
        // Always waits the full duration, pumping every 5 ms or so, even when nothing is pending.
        while (std::chrono::steady_clock::now() < end) {
            toolkit.pumpEvents();
            Sleep(5);
        }
    }
    // Pumps messages until the condition holds; false when it never did.
    bool pumpUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < end) {
            toolkit.pumpEvents();
            Sleep(5);
        }
        // Checks again after the loop, so a condition that became true on the last pump still
        // counts.
        return done();
    }
    // A real left click at a point of a window's client area, through the system's input queue.
    void click(HWND hwnd, POINT at) {
        // Mouse input without MOUSEEVENTF_MOVE acts at the current cursor position. So the point
        // is converted to screen coordinates and the cursor is moved there first.
        ClientToScreen(hwnd, &at);
        SetCursorPos(at.x, at.y);
        // If another window covered the point, the click would go there instead; this check makes
        // such a failure visible.
        EXPECT_EQ(WindowFromPoint(at), hwnd) << at.x << "," << at.y;
        INPUT input[2] = {};
        input[0].type = input[1].type = INPUT_MOUSE;
        input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        SendInput(2, input, sizeof(INPUT));
        // Pumps so the down and up messages are dispatched before the caller checks its counters.
        pumpFor(std::chrono::milliseconds(100));
    }
    void clickCentre(HWND hwnd) {
        RECT client{};
        GetClientRect(hwnd, &client);
        // For a client area of 120 by 40 pixels, the click lands at (60, 20).
        click(hwnd, {client.right / 2, client.bottom / 2});
    }
    // The colour of a pixel of a form's client area, read back from the window.
    static COLORREF pixel(HWND form, int x, int y) {
        const HDC dc = GetDC(form);
        const COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(form, dc);
        return colour;
    }
    static RECT rectIn(HWND control, HWND form) {
        RECT rect{};
        GetWindowRect(control, &rect);
        // With a null source, the rectangle's two corners are treated as screen points and mapped
        // into the form's client coordinates.
        MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }

    static Win32Toolkit* shared;
    Win32Toolkit& toolkit = *shared;
    // Declared after toolkit, so the runtime is built with the reference already bound.
    FormRuntime runtime{&toolkit};
};

Win32Toolkit* Win32ToolkitTest::shared = nullptr;

TEST_F(Win32ToolkitTest, TwipsBecomePixelsAtTheWindowsDensity) {
    auto form = std::make_shared<ProbeForm>(runtime, "frmProbe");
    form->setLeft(1440);
    form->setTop(720);
    form->load();
    const HWND hwnd = hwndOf(*form);
    const UINT dpi = GetDpiForWindow(hwnd);
    ASSERT_EQ(dpi, expectedDpi());
    ASSERT_EQ(toolkit.logicalDpi(), static_cast<int>(dpi));
    // At 96 DPI, 1440 twips are one inch, which is 96 pixels.
    const auto px = [dpi](int twips) { return Win32Toolkit::toPixels(twips, dpi); };

    RECT client{};
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, px(1440));
    EXPECT_EQ(client.bottom, px(720));
    // The outer edge is where the model put it, the frame around the client area included.
    RECT outer{0, 0, px(1440), px(720)};
    // The outer size is the client size plus the frame, computed for this window's own style and
    // density.
    AdjustWindowRectExForDpi(&outer, static_cast<DWORD>(style(hwnd)), FALSE,
                             static_cast<DWORD>(exStyle(hwnd)), dpi);
    RECT window{};
    GetWindowRect(hwnd, &window);
    EXPECT_EQ(window.left, px(1440));
    EXPECT_EQ(window.top, px(720));
    EXPECT_EQ(window.right - window.left, outer.right - outer.left);
    EXPECT_EQ(window.bottom - window.top, outer.bottom - outer.top);
    // ...and the model learns that frame, so an outer size the program sets keeps it.
    EXPECT_EQ(form->Height(), Win32Toolkit::toTwips(outer.bottom - outer.top, dpi));
    // Height is the outer height in twips. Adding 150 twips grows the client area from 720 to 870
    // twips, and the frame stays the same.
    form->setHeight(form->Height() + 150);
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.bottom, px(870));

    // A label inside the frame is placed relative to it.
    EXPECT_EQ(GetParent(hwndOf(form->lblTotal)), hwndOf(form->fraInfo));
    const RECT label = rectIn(hwndOf(form->lblTotal), hwndOf(form->fraInfo));
    EXPECT_EQ(label.left, px(480));
    EXPECT_EQ(label.top, px(50));
    EXPECT_EQ(label.right - label.left, px(900));
    EXPECT_EQ(label.bottom - label.top, px(195));
    form->unload();
}

TEST_F(Win32ToolkitTest, AWindowMovedToADenserScreenKeepsItsTwips) {
    auto form = std::make_shared<ProbeForm>(runtime, "frmProbe");
    form->show();
    const HWND hwnd = hwndOf(*form);
    // What the system sends when the window reaches a screen of twice the density, there.
    RECT suggested{200, 100, 500, 300};
    // Both words of wParam carry the new DPI, and lParam points to the suggested rectangle. The
    // window takes the suggested position, but its size is recomputed from twips: 1440 by 720
    // twips at 192 DPI gives a client area of 192 by 96 pixels.
    SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
    RECT window{};
    GetWindowRect(hwnd, &window);
    EXPECT_EQ(window.left, 200);
    EXPECT_EQ(window.top, 100);
    EXPECT_EQ(form->Left(), 1500); // 200 pixels at 192 DPI
    RECT client{};
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 192);
    EXPECT_EQ(client.bottom, 96);
    const RECT label = rectIn(hwndOf(form->lblTotal), hwndOf(form->fraInfo));
    // The label's 480 twips become 64 pixels and its 900 become 120 at 192 DPI.
    EXPECT_EQ(label.left, 64);
    EXPECT_EQ(label.right - label.left, 120);
    // The model's client size in twips is unchanged by the move.
    EXPECT_EQ(form->clientWidth(), 1440);
    EXPECT_EQ(form->clientHeight(), 720);
    form->unload();
}

TEST_F(Win32ToolkitTest, WindowStylesFollowTheSettings) {
    struct Case {
        const char* name;
        Form::Settings settings;
        LONG_PTR styles;
        LONG_PTR absentStyles;
        LONG_PTR exStyles;
        LONG_PTR absentExStyles;
        bool owned;
    };
    // Each case pairs settings with styles that must be set and styles that must be clear. owned
    // tells whether the hidden owner is expected.
    const Case cases[] = {
        {"monitor: no buttons, not in the taskbar, on top",
         {BorderStyle::FixedSingle, false, false, false, false, true, false},
         WS_CAPTION,
         WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
         WS_EX_TOPMOST,
         WS_EX_APPWINDOW | WS_EX_TOOLWINDOW,
         true},
        {"launcher: close box only",
         {BorderStyle::FixedSingle, true, false, false, true, false, true},
         WS_CAPTION | WS_SYSMENU,
         WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
         WS_EX_APPWINDOW,
         WS_EX_TOPMOST | WS_EX_TOOLWINDOW,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = std::make_shared<ProbeForm>(runtime, "frmProbe");
        form->settings() = c.settings;
        form->show();
        const HWND hwnd = hwndOf(*form);
        EXPECT_EQ(style(hwnd) & c.styles, c.styles);
        EXPECT_EQ(style(hwnd) & c.absentStyles, 0);
        EXPECT_EQ(exStyle(hwnd) & c.exStyles, c.exStyles);
        EXPECT_EQ(exStyle(hwnd) & c.absentExStyles, 0);
        // Kept out of the taskbar by an owner, so the caption bar keeps its normal height.
        EXPECT_EQ(GetWindow(hwnd, GW_OWNER), c.owned ? toolkit.hiddenOwner() : nullptr);
        // Back into the topmost band without moving or taking the focus.
        RECT before{};
        GetWindowRect(hwnd, &before);
        const HWND active = GetActiveWindow();
        // keepOnTop must neither move the window nor change which window is active.
        form->keepOnTop();
        RECT after{};
        GetWindowRect(hwnd, &after);
        EXPECT_TRUE(EqualRect(&before, &after));
        EXPECT_EQ(GetActiveWindow(), active);
        // Only a window that stays on top goes back there.
        EXPECT_EQ(exStyle(hwnd) & WS_EX_TOPMOST, c.settings.stayOnTop ? WS_EX_TOPMOST : 0);
        form->unload();
    }
}

TEST_F(Win32ToolkitTest, StayOnTopAndOpacityChangeWhileTheWindowShows) {
    auto form = std::make_shared<ProbeForm>(runtime, "frmProbe");
    // A window kept out of the taskbar is owned by the hidden owner, and that ownership outlives
    // the topmost changes below.
    form->settings().showInTaskbar = false;
    form->settings().stayOnTop = true;
    form->show();
    const HWND hwnd = hwndOf(*form);
    // A fully opaque window starts without WS_EX_LAYERED.
    EXPECT_EQ(exStyle(hwnd) & WS_EX_LAYERED, 0);
    RECT before{};
    GetWindowRect(hwnd, &before);

    form->setStayOnTop(false);
    EXPECT_EQ(exStyle(hwnd) & WS_EX_TOPMOST, 0);
    // An ordinary window now: activation leaves it there.
    form->keepOnTop();
    EXPECT_EQ(exStyle(hwnd) & WS_EX_TOPMOST, 0);
    EXPECT_EQ(GetWindow(hwnd, GW_OWNER), toolkit.hiddenOwner()); // still not in the taskbar
    form->setStayOnTop(true);
    EXPECT_NE(exStyle(hwnd) & WS_EX_TOPMOST, 0);

    // Half of 255 is 127.5, which comes out as an alpha of 128.
    form->setOpacity(0.5);
    ASSERT_NE(exStyle(hwnd) & WS_EX_LAYERED, 0);
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(hwnd, nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 128);
    EXPECT_NE(flags & LWA_ALPHA, 0U);
    // Full opacity removes the layered style entirely, rather than leaving an alpha of 255.
    form->setOpacity(1.0);
    EXPECT_EQ(exStyle(hwnd) & WS_EX_LAYERED, 0);
    RECT after{};
    GetWindowRect(hwnd, &after);
    // None of the topmost or opacity changes moved or resized the window.
    EXPECT_TRUE(EqualRect(&before, &after));
    form->unload();
}

TEST_F(Win32ToolkitTest, WindowsThatShowWithoutActivatingLeaveTheActiveWindowAlone) {
    auto menu = std::make_shared<ProbeForm>(runtime, "frmMenu");
    auto monitor = std::make_shared<ProbeForm>(runtime, "frmMain");
    monitor->settings().showWithoutActivating = true;
    monitor->settings().stayOnTop = true;
    int clicks = 0;
    monitor->lblTotal.onClick([&] { ++clicks; });
    menu->show();
    // Activation can arrive after show() returns, hence the wait.
    ASSERT_TRUE(pumpUntil([&] { return GetActiveWindow() == hwndOf(*menu); }));

    monitor->show();
    pumpFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(IsWindowVisible(hwndOf(*monitor)));
    EXPECT_EQ(GetActiveWindow(), hwndOf(*menu));
    // A click reaches the control without activating its window.
    clickCentre(hwndOf(monitor->lblTotal));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(GetActiveWindow(), hwndOf(*menu));
    monitor->unload();
    menu->unload();
}

TEST_F(Win32ToolkitTest, LabelsShowTheirTextAsItIsInTheirAlignment) {
    auto form = std::make_shared<ProbeForm>(runtime, "frmProbe");
    form->lblTotal.setCaption("Größe & Co");
    form->lblTotal.setAlignment(Alignment::Right);
    form->load();
    const HWND label = hwndOf(form->lblTotal);
    wchar_t text[64] = {};
    GetWindowTextW(label, text, 64);
    EXPECT_STREQ(text, L"Größe & Co");
    // SS_NOPREFIX keeps the '&' as a literal character instead of an underline marker, and
    // SS_NOTIFY lets the static control report clicks. SS_TYPEMASK isolates the alignment.
    EXPECT_EQ(style(label) & (SS_NOPREFIX | SS_NOTIFY), SS_NOPREFIX | SS_NOTIFY);
    EXPECT_EQ(style(label) & SS_TYPEMASK, SS_RIGHT);
    form->lblTotal.setAlignment(Alignment::Center);
    EXPECT_EQ(style(label) & SS_TYPEMASK, SS_CENTER);
    form->lblTotal.setCaption("42");
    GetWindowTextW(label, text, 64);
    EXPECT_STREQ(text, L"42");
    form->unload();
}

TEST_F(Win32ToolkitTest, FontsAreSharedAndGoWithTheirLastWindow) {
    auto first = std::make_shared<ProbeForm>(runtime, "frmFirst");
    auto second = std::make_shared<ProbeForm>(runtime, "frmSecond");
    first->show();
    second->show();
    const auto fontOf = [](HWND hwnd) {
        return reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
    };
    // Both forms' labels share one font handle.
    const HFONT font = fontOf(hwndOf(first->lblQuiet));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(fontOf(hwndOf(second->lblQuiet)), font);
    const HWND firstWindow = hwndOf(*first);
    const HWND secondWindow = hwndOf(*second);

    first->unload();
    ASSERT_TRUE(pumpUntil([&] { return !IsWindow(firstWindow); }));
    // After the first window is destroyed, the font still exists as a font object.
    EXPECT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT)); // the second still uses it
    second->unload();
    ASSERT_TRUE(pumpUntil([&] { return !IsWindow(secondWindow); }));
    // Once the last window using the font is gone, GetObjectType returns 0, so the font was
    // deleted.
    EXPECT_EQ(GetObjectType(font), 0u);
}

TEST_F(Win32ToolkitTest, ListRowsAreOneFontLineSoFiveEntriesNeedNoScrollBar) {
    auto form = std::make_shared<ProbeForm>(runtime, "frmProbe");
    form->List1.setFont(Font{"MS Sans Serif", 8.25, false});
    // At 96 DPI, 1005 twips are about 67 pixels. Five rows of one font line each must fit in that
    // without a scroll bar.
    form->List1.setGeometry({3600, 0, 1600, 1005}); // the monitor window's history list
    form->setClientSize(5400, 1020);
    form->show();
    for (int i = 0; i < 5; ++i) {
        form->List1.AddItem(std::to_string(i) + ",050");
    }
    const HWND list = hwndOf(form->List1);
    const HDC dc = GetDC(list);
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    // One line of the font; at a higher density no taller than the 96 DPI line scaled.
    const auto rowHeight = SendMessageW(list, LB_GETITEMHEIGHT, 0, 0);
    if (expectedDpi() == 96) {
        EXPECT_EQ(rowHeight, metrics.tmHeight);
    } else {
        EXPECT_LE(rowHeight, metrics.tmHeight);
        // At higher densities the row may be up to 3 pixels shorter than the font's line, but
        // never taller.
        EXPECT_GE(rowHeight, metrics.tmHeight - 3);
    }
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 5);
    RECT listClient{};
    GetClientRect(list, &listClient);
    EXPECT_EQ(style(list) & WS_VSCROLL, 0)
        << "rows of " << metrics.tmHeight << " px in " << listClient.bottom << " px";
    // After RemoveItem(0), four rows remain. setList(0, ...) replaces the new first row in place
    // rather than inserting, so the count stays at 4.
    form->List1.RemoveItem(0);
    form->List1.setList(0, "x");
    wchar_t text[16] = {};
    SendMessageW(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, L"x");
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 4);
    form->unload();
}

TEST_F(Win32ToolkitTest, ColoursShowInTheWindowsPixels) {
    auto form = std::make_shared<ProbeForm>(runtime, "frmProbe");
    form->lblTotal.setAlignment(Alignment::Right);
    form->lblTotal.setFont(Font{"Terminal", 6, true});
    // Right-aligned, the ten trailing spaces fill the right end of the label, and the digits end
    // up to their left.
    form->lblTotal.setCaption("88" + std::string(10, ' '));
    form->show();
    const HWND hwnd = hwndOf(*form);
    UpdateWindow(hwnd);
    pumpFor(std::chrono::milliseconds(200));
    const auto px = [&](int twips) { return Win32Toolkit::toPixels(twips, GetDpiForWindow(hwnd)); };

    // This point lies inside the frame, left of the label. The next one lies below the frame,
    // between the button (60 to 555 twips across) and the list (from 660), so it shows the form's
    // own colour.
    EXPECT_EQ(pixel(hwnd, px(200), px(450)), RGB(0, 0, 0));   // the frame
    EXPECT_EQ(pixel(hwnd, px(600), px(660)), RGB(0, 0, 255)); // the form, below the frame
    const RECT button = rectIn(hwndOf(form->Command2), hwnd);
    // Four pixels in from the button's left edge, at its vertical middle, is the button face.
    EXPECT_EQ(pixel(hwnd, button.left + 4, (button.top + button.bottom) / 2), RGB(255, 255, 0));

    // The label lies on the frame's black; its green text sits left of a ten-space field at
    // its right end.
    const RECT label = rectIn(hwndOf(form->lblTotal), hwnd);
    int green = 0;
    int greenInField = 0;
    for (int x = label.left; x < label.right; ++x) {
        for (int y = label.top; y < label.bottom; ++y) {
            const COLORREF c = pixel(hwnd, x, y);
            // Every pixel in the label is either free of green or pure green shading on black, so
            // no colour other than the frame's black shows behind the text.
            EXPECT_TRUE(GetGValue(c) == 0 || (GetRValue(c) == 0 && GetBValue(c) == 0))
                << x << "," << y;
            if (GetGValue(c) > 128) {
                ++green;
                // A strongly green pixel in the rightmost 600 twips would mean text was drawn
                // where the trailing spaces lie.
                greenInField += x >= label.right - px(600) ? 1 : 0;
            }
        }
    }
    EXPECT_GT(green, 0);
    EXPECT_EQ(greenInField, 0);
    form->unload();
}

TEST_F(Win32ToolkitTest, PictureShowsTheSampleUnderACaptionBarWithItsCallouts) {
    // The sample form is never loaded. The picture's compose function hands it to the toolkit,
    // which draws it through temporary windows.
    auto sample = std::make_shared<ProbeForm>(runtime, "frmSample"); // never loaded
    sample->setCaption("192.0.2.1 Ethernet");
    auto picture = std::make_shared<Picture>();
    picture->width = 2880;
    picture->height = 1800;
    picture->sampleLeft = 1200;
    picture->sampleTop = 600;
    picture->compose = [&] {
        // Each callout has a label text, a rectangle in twips and its targets; the first one's
        // target names no control.
        return PictureContent{sample,
                              {Callout{"IP", {0, 0, 900, 300}, {{nullptr, 0, 9}}},
                               Callout{"Total", {0, 1400, 900, 300}, {{&sample->lblTotal}}}}};
    };
    auto form = std::make_shared<Form>(runtime, "frmMenu");
    form->setClientSize(2880, 1800);
    form->setBackColor(Color::rgb(255, 255, 255));
    form->setPicture(picture);
    form->show();
    const HWND hwnd = hwndOf(*form);
    UpdateWindow(hwnd);
    pumpFor(std::chrono::milliseconds(100));
    const UINT dpi = GetDpiForWindow(hwnd);
    const auto px = [dpi](int twips) { return Win32Toolkit::toPixels(twips, dpi); };
    // The caption height in pixels at this window's density is used to step past the caption bar
    // drawn at the sample's top.
    const int caption = GetSystemMetricsForDpi(SM_CYCAPTION, dpi);

    // The caption bar sits where the sample starts, the sample's black frame below it.
    EXPECT_NE(pixel(hwnd, px(1200) + px(700), px(600) + caption / 2), RGB(255, 255, 255));
    // Below the caption bar, at the same offset into the sample as the frame check on a real form,
    // the sample's frame shows black.
    EXPECT_EQ(pixel(hwnd, px(1200) + px(200), px(600) + caption + px(450)), RGB(0, 0, 0));
    // The callouts' lines are drawn in the picture's line colour, left of the sample.
    int line = 0;
    for (int x = 0; x < px(1200); ++x) {
        for (int y = 0; y < px(1800); ++y) {
            // Counts pixels in the callouts' line colour, left of the sample. More than px(300) of
            // them shows real lines rather than stray pixels.
            line += pixel(hwnd, x, y) == RGB(0, 160, 0) ? 1 : 0;
        }
    }
    EXPECT_GT(line, px(300));
    // The sample was drawn by windows of its own, which are gone.
    EXPECT_EQ(sample->peer(), nullptr);
    EXPECT_EQ(sample->lblTotal.peer(), nullptr);
    form->unload();
}

TEST_F(Win32ToolkitTest, RealClicksReachTheControlClickedAndNoOther) {
    auto form = std::make_shared<ProbeForm>(runtime, "frmProbe");
    int total = 0, frame = 0, button = 0;
    form->lblTotal.onClick([&] { ++total; });
    form->fraInfo.onClick([&] { ++frame; });
    form->Command2.onClick([&] { ++button; });
    form->show();
    pumpFor(std::chrono::milliseconds(100));

    clickCentre(hwndOf(form->lblTotal));
    EXPECT_EQ(total, 1);
    EXPECT_EQ(frame, 0);
    // lblQuiet has no handler of its own, and its click must not fall through to the frame's
    // handler.
    clickCentre(hwndOf(form->lblQuiet)); // a label without a handler takes the click itself
    EXPECT_EQ(frame, 0);
    // The point (2, 2) of the frame lies outside both labels, so the frame gets the click.
    click(hwndOf(form->fraInfo), {2, 2});
    EXPECT_EQ(frame, 1);
    clickCentre(hwndOf(form->Command2));
    EXPECT_EQ(button, 1);
    EXPECT_EQ(total, 1);
    form->unload();
}

TEST_F(Win32ToolkitTest, UnloadInsideOwnClickHandlerIsSafe) {
    auto slot = std::make_shared<ProbeForm>(runtime, "frmProbe");
    slot->show();
    pumpFor(std::chrono::milliseconds(100));
    const HWND window = hwndOf(*slot);
    const HWND label = hwndOf(slot->lblTotal);
    // The handler unloads its own form and drops the last reference while the click is still being
    // dispatched.
    slot->lblTotal.onClick([&] {
        slot->unload();
        slot.reset();
    });

    clickCentre(label);
    EXPECT_EQ(slot, nullptr);
    // With no form left loaded, the runtime has ended, and the window is destroyed later from the
    // message loop.
    EXPECT_TRUE(runtime.ended());
    EXPECT_TRUE(pumpUntil([&] { return !IsWindow(window); }));
}

TEST_F(Win32ToolkitTest, TimersKeepTickingUnderAMessageBoxWithoutReentering) {
    auto asking = std::make_shared<ProbeForm>(runtime, "frmAsking");
    auto other = std::make_shared<ProbeForm>(runtime, "frmOther");
    Win32MessageBox messages;
    int askingTicks = 0, depth = 0, deepest = 0, otherTicks = 0;
    // The first tick opens a modal box whose own loop keeps dispatching timers. depth records
    // nesting; deepest staying at 1 shows this timer never re-entered its own handler while the
    // box was open.
    asking->tmrCount.onTimer([&] {
        ++askingTicks;
        deepest = std::max(deepest, ++depth);
        if (askingTicks == 1) {
            messages.show("Nothing to see", MessageBoxService::Critical, "lineWarden test");
        }
        --depth;
    });
    other->tmrCount.onTimer([&] {
        // Closes the box once the other window has ticked a few times under it.
        if (++otherTicks == 5) {
            // Finds the standard dialog window class by its title, and posts IDOK so the box
            // closes from inside its own loop.
            if (const HWND box = FindWindowW(L"#32770", L"lineWarden test")) {
                PostMessageW(box, WM_COMMAND, IDOK, 0);
            }
        }
    });
    for (ProbeForm* form : {asking.get(), other.get()}) {
        form->tmrCount.setInterval(20);
        form->tmrCount.setEnabled(true);
        form->show();
    }
    // Three ticks of the asking timer need the box closed, and that happens only after the other
    // timer's fifth tick.
    ASSERT_TRUE(pumpUntil([&] { return askingTicks >= 3; })) << askingTicks << " " << otherTicks;
    EXPECT_GE(otherTicks, 5);
    EXPECT_EQ(deepest, 1);
    asking->unload();
    other->unload();
}

TEST_F(Win32ToolkitTest, CloseGoesThroughTheModelAndTheLastUnloadEndsTheLoop) {
    auto menu = std::make_shared<ProbeForm>(runtime, "frmMenu");
    auto monitor = std::make_shared<ProbeForm>(runtime, "frmMain");
    monitor->settings().closeBox = false;
    bool refuse = true;
    menu->onUnload = [&](int& cancel) {
        if (refuse) {
            cancel = 1;
            return;
        }
        monitor->unload();
    };
    monitor->show();
    menu->show();

    // The window manager's close reaches even a window without a close box; the model decides.
    SendMessageW(hwndOf(*menu), WM_CLOSE, 0, 0);
    // Sent directly, the close runs the refusing Form_Unload, so the form stays loaded and
    // visible.
    EXPECT_TRUE(menu->isLoaded());
    EXPECT_TRUE(IsWindowVisible(hwndOf(*menu)));

    refuse = false;
    // Posted, so it is handled inside run(). The menu's Form_Unload then unloads the monitor, and
    // with the last form gone, run() returns 0.
    PostMessageW(hwndOf(*menu), WM_CLOSE, 0, 0);
    EXPECT_EQ(toolkit.run(), 0);
    EXPECT_TRUE(runtime.ended());
    EXPECT_FALSE(monitor->isLoaded());
}

} // namespace
} // namespace lw::win32
