// The yardstick for lineWarden's footprint on Windows: the least a plain Win32 program needs to
// show the same windows: a launcher-sized window with a picture, a line of text and a button, and
// WINDOWS small topmost windows outside the taskbar, each with the same labels and two lists,
// updated every second. The text is in the desktop's message font (bold on the button) and a
// small bold fixed-pitch font for the figures, and the controls are themed (see the manifest), as
// lineWarden shows them. Closing the launcher ends it with status 0.
// Usage: minimal_win32 [WINDOWS]   (default 4)
#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>
#include <windows.h>

namespace {

struct Monitor {
    HWND window = nullptr;
    std::vector<HWND> labels;
    HWND history = nullptr;
    HWND idle = nullptr;
};

std::vector<Monitor> monitors;
long long tick = 0;

// The launcher's picture, kept as a bitmap of its size at 96 DPI (8265 x 3585 twips) and drawn on
// every paint.
constexpr int kPictureWidth = 551;
constexpr int kPictureHeight = 239;
HBITMAP picture = nullptr;

HBITMAP makePicture() {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kPictureWidth;
    info.bmiHeader.biHeight = -kPictureHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr) {
        return nullptr;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT all{0, 0, kPictureWidth, kPictureHeight};
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    const RECT sample{120, 60, 478, 150};
    FillRect(dc, &sample, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

void paintPicture(HWND hwnd) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    if (picture != nullptr) {
        HDC source = CreateCompatibleDC(dc);
        const HGDIOBJ old = SelectObject(source, picture);
        BitBlt(dc, 0, 0, kPictureWidth, kPictureHeight, source, 0, 0, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
    }
    EndPaint(hwnd, &paint);
}

// The desktop's message font at 8.25 pt, and a bold fixed-pitch one at 6 pt (96 DPI).
HFONT makeFont(bool fixed, bool bold) {
    LOGFONTW logFont{};
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!fixed && SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        lstrcpynW(logFont.lfFaceName, metrics.lfMessageFont.lfFaceName, LF_FACESIZE);
    }
    logFont.lfHeight = fixed ? -8 : -11;
    logFont.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    logFont.lfCharSet = DEFAULT_CHARSET;
    logFont.lfPitchAndFamily = fixed ? (FIXED_PITCH | FF_MODERN) : (DEFAULT_PITCH | FF_SWISS);
    return CreateFontIndirectW(&logFont);
}

void setFont(HWND control, HFONT font) {
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

HWND child(const wchar_t* cls, DWORD style, HWND parent, int x, int y, int w, int h,
           const wchar_t* text = L"") {
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

void update() {
    ++tick;
    const std::wstring value = std::to_wstring(tick * 1234567);
    const std::wstring sample = std::to_wstring(tick * 1000);
    const std::wstring title = L"192.0.2.1 Ethernet Operational " + std::to_wstring(tick);
    for (auto& m : monitors) {
        for (HWND label : m.labels) {
            SetWindowTextW(label, value.c_str());
        }
        if (SendMessageW(m.history, LB_GETCOUNT, 0, 0) >= 5) {
            SendMessageW(m.history, LB_DELETESTRING, 0, 0);
            SendMessageW(m.idle, LB_DELETESTRING, 0, 0);
        }
        SendMessageW(m.history, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(sample.c_str()));
        SendMessageW(m.idle, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L""));
        SetWindowTextW(m.window, title.c_str());
    }
}

LRESULT CALLBACK launcherProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_TIMER:
        update();
        return 0;
    case WM_PAINT:
        paintPicture(hwnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

HWND frame(const wchar_t* cls, const wchar_t* title, DWORD style, DWORD exStyle, int x, int y,
           int clientWidth, int clientHeight, HWND owner) {
    RECT r{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    return CreateWindowExW(exStyle, cls, title, style, x, y, r.right - r.left, r.bottom - r.top,
                           owner, nullptr, GetModuleHandleW(nullptr), nullptr);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR args, int) {
    int windows = 4;
    if (args != nullptr && std::iswdigit(args[0])) {
        windows = std::max(1, static_cast<int>(std::wcstol(args, nullptr, 10)));
    }

    WNDCLASSW launcherClass{};
    launcherClass.lpfnWndProc = launcherProc;
    launcherClass.hInstance = instance;
    launcherClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    launcherClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    launcherClass.lpszClassName = L"MinimalLauncher";
    WNDCLASSW monitorClass = launcherClass;
    monitorClass.lpfnWndProc = DefWindowProcW;
    monitorClass.lpszClassName = L"MinimalMonitor";
    if (!RegisterClassW(&launcherClass) || !RegisterClassW(&monitorClass)) {
        return 1;
    }

    const HFONT message = makeFont(false, false);
    const HFONT messageBold = makeFont(false, true);
    const HFONT figures = makeFont(true, true);
    picture = makePicture();

    const DWORD launcherStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    HWND launcher =
        frame(L"MinimalLauncher", L"minimal", launcherStyle, 0, 200, 200, 551, 290, nullptr);
    setFont(child(L"STATIC", 0, launcher, 24, 248, 497, 17, L"One line of description"), message);
    setFont(child(L"BUTTON", BS_PUSHBUTTON, launcher, 104, 264, 345, 17, L"More information"),
            messageBold);

    // Owned by the launcher, so they stay out of the taskbar with a normal caption bar.
    for (int i = 0; i < windows; ++i) {
        Monitor m;
        m.window = frame(L"MinimalMonitor", L"", WS_POPUP | WS_CAPTION, WS_EX_TOPMOST, 563 + 3 * i,
                         78 + 7 * i, 358, 68, launcher);
        for (int l = 0; l < 9; ++l) {
            m.labels.push_back(
                child(L"STATIC", SS_NOPREFIX, m.window, (l % 3) * 80, (l / 3) * 17, 78, 15));
            // A caption in the first column, figures in the others.
            setFont(m.labels.back(), l % 3 == 0 ? message : figures);
        }
        m.history = child(L"LISTBOX", LBS_NOINTEGRALHEIGHT, m.window, 240, 0, 106, 67);
        m.idle = child(L"LISTBOX", LBS_NOINTEGRALHEIGHT, m.window, 346, 0, 12, 67);
        setFont(m.history, message);
        setFont(m.idle, message);
        ShowWindow(m.window, SW_SHOWNOACTIVATE);
        monitors.push_back(m);
    }
    ShowWindow(launcher, SW_SHOW);
    update();
    SetTimer(launcher, 1, 1000, nullptr);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    DeleteObject(picture);
    DeleteObject(figures);
    DeleteObject(messageBold);
    DeleteObject(message);
    return static_cast<int>(msg.wParam);
}
