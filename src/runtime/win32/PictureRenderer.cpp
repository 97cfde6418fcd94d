/*
 * Renders a form's background picture into one off-screen bitmap. It fills the background, builds
 * real windows for the sample form and prints its client area and every visible child into a
 * canvas, then draws a desktop caption bar and a frame around them. Each callout's text is then
 * centred in its area, with a line and dot running to each target, a control's rectangle or a
 * stretch of the caption. The sample's controls drop their peers before its window is destroyed,
 * and the bitmap is handed to the caller.
 */
#include "runtime/win32/PictureRenderer.h"

#include "runtime/forms/Form.h"
#include "runtime/win32/FormWindow.h"
#include "runtime/win32/GdiCache.h"
#include "runtime/win32/Win32Toolkit.h"
#include "runtime/win32/WinText.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace lw::win32 {

namespace {

// A top-down 32-bit bitmap selected into a memory DC for as long as this lives.
class Canvas {
public:
    // Each side is clamped to at least 1 pixel, so an empty or negative size still yields a bitmap
    // to select.
    Canvas(int width, int height) : size_{std::max(1, width), std::max(1, height)} {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = size_.cx;
        // A negative height makes rows run top-down.
        info.bmiHeader.biHeight = -size_.cy;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        dc_ = CreateCompatibleDC(nullptr);
        // The DC's original bitmap is kept so it can be selected back before the DC or bitmap is
        // deleted.
        old_ = SelectObject(dc_, bitmap_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    // The bitmap is deselected before it is deleted; after take() the pointer is null and only the
    // DC is freed.
    ~Canvas() {
        SelectObject(dc_, old_);
        DeleteDC(dc_);
        if (bitmap_ != nullptr) {
            DeleteObject(bitmap_);
        }
    }
    HDC dc() const { return dc_; }
    SIZE size() const { return size_; }
    // Hands the bitmap over; the canvas draws no more.
    HBITMAP take() {
        SelectObject(dc_, old_);
        old_ = nullptr;
        return std::exchange(bitmap_, nullptr);
    }

private:
    SIZE size_;
    HBITMAP bitmap_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// Windows only draw their own part when asked to print (child controls are left out), so each
// visible child is printed on its own and laid over its parent, bottom of the stack first.
void printChildren(HWND parent, HWND root, HDC target) {
    // GW_CHILD gives the top of the z-order; starting from the last sibling and walking
    // GW_HWNDPREV paints the bottom first, so higher windows cover lower ones.
    for (HWND child = GetWindow(GetWindow(parent, GW_CHILD), GW_HWNDLAST); child != nullptr;
         child = GetWindow(child, GW_HWNDPREV)) {
        if ((GetWindowLongPtrW(child, GWL_STYLE) & WS_VISIBLE) == 0) {
            continue;
        }
        RECT rect{};
        GetWindowRect(child, &rect);
        // Coordinates relative to the root, not the direct parent, so nested children land in the
        // right place in the root's image.
        MapWindowPoints(nullptr, root, reinterpret_cast<POINT*>(&rect), 2);
        Canvas canvas(rect.right - rect.left, rect.bottom - rect.top);
        SendMessageW(child, WM_PRINT, reinterpret_cast<WPARAM>(canvas.dc()),
                     PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
        BitBlt(target, rect.left, rect.top, canvas.size().cx, canvas.size().cy, canvas.dc(), 0, 0,
               SRCCOPY);
        // Recursing after the child is copied lays grandchildren over it.
        printChildren(child, root, target);
    }
}

// Right and bottom are exclusive, hence the minus 1; the max keeps an empty rect from inverting
// the clamp. Example: rect {10,10,20,20} and point (30,5) give (19,10).
POINT nearestPointIn(const RECT& rect, POINT point) {
    return {std::clamp(point.x, rect.left, std::max(rect.left, rect.right - 1)),
            std::clamp(point.y, rect.top, std::max(rect.top, rect.bottom - 1))};
}

POINT centre(const RECT& rect) {
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// Where a callout's line ends: the point of the target nearest the caption, a little inside so
// the line visibly reaches it.
POINT anchorOn(const RECT& target, const RECT& caption, int inset) {
    RECT inner = target;
    // Too small a target is used whole: one 3 pixels tall with an inset of 2 is not shrunk.
    if (inner.right - inner.left > 2 * inset && inner.bottom - inner.top > 2 * inset) {
        InflateRect(&inner, -inset, -inset);
    }
    return nearestPointIn(inner, centre(caption));
}

std::wstring trimmed(std::wstring text) {
    const auto first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos) {
        return {};
    }
    // The length runs from the first to the last non-blank character inclusive.
    return text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1);
}

// A label's line ends at its text, not somewhere in the empty part of it.
RECT textRectOf(const forms::Control& control, HWND hwnd, HFONT font, HDC dc) {
    RECT rect{};
    GetClientRect(hwnd, &rect);
    if (control.kind() != forms::Control::Kind::Label) {
        return rect;
    }
    const auto& label = static_cast<const forms::Label&>(control);
    const std::wstring text = trimmed(wide(label.Caption()));
    if (text.empty()) {
        return rect;
    }
    const HGDIOBJ old = SelectObject(dc, font);
    RECT measured = rect;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    // DT_CALCRECT can grow wider than the client for a long unbreakable word, so the width is
    // capped.
    const int width = std::min(measured.right - measured.left, rect.right - rect.left);
    int left = rect.left;
    if (label.alignment() == forms::Alignment::Right) {
        left = rect.right - width;
    } else if (label.alignment() == forms::Alignment::Center) {
        left = rect.left + (rect.right - rect.left - width) / 2;
    }
    return RECT{left, rect.top, left + width, std::min(rect.bottom, measured.bottom)};
}

} // namespace

RenderedPicture renderPicture(Win32Toolkit& toolkit, const forms::Picture& picture, UINT dpi,
                              COLORREF background) {
    // No compose function, or no sample form, gives a result with a null bitmap.
    if (!picture.compose) {
        return {};
    }
    const forms::PictureContent content = picture.compose();
    if (!content.sample) {
        return {};
    }
    forms::Form& sample = *content.sample;
    const auto px = [dpi](int twips) { return Win32Toolkit::toPixels(twips, dpi); };

    Canvas image(px(picture.width), px(picture.height));
    const HDC dc = image.dc();
    {
        // The brush handle is dropped at the end of the block, so the cache can free it unless
        // another holder keeps it.
        const BrushHandle fill = toolkit.gdi().brush(background);
        const RECT all{0, 0, image.size().cx, image.size().cy};
        FillRect(dc, &all, fill.get());
    }

    // The sample gets windows of its own for as long as it is drawn; it is never shown.
    FormWindow& window = FormWindow::create(toolkit, sample);
    const HWND sampleWindow = window.hwnd();
    RECT client{};
    GetClientRect(sampleWindow, &client);

    // The caption bar sits at the sample's origin and the client area starts directly under it.
    const int captionHeight = GetSystemMetricsForDpi(SM_CYCAPTION, dpi);
    const POINT origin{px(picture.sampleLeft), px(picture.sampleTop)};
    const RECT title{origin.x, origin.y, origin.x + client.right, origin.y + captionHeight};
    const POINT clientAt{origin.x, title.bottom};

    {
        Canvas body(client.right, client.bottom);
        // WM_PRINTCLIENT draws the form's own background only; the children are printed over it
        // separately.
        SendMessageW(sampleWindow, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(body.dc()),
                     PRF_CLIENT | PRF_ERASEBKGND);
        printChildren(sampleWindow, sampleWindow, body.dc());
        BitBlt(dc, clientAt.x, clientAt.y, client.right, client.bottom, body.dc(), 0, 0, SRCCOPY);
    }
    // The caption bar as the desktop draws an active window's (the return value says nothing
    // useful under every system: the bar is there either way).
    DrawCaption(sampleWindow, dc, &title, DC_ACTIVE | DC_TEXT | DC_GRADIENT);
    {
        // One pixel outside the caption and client on every side.
        const RECT border{origin.x - 1, origin.y - 1, clientAt.x + client.right + 1,
                          clientAt.y + client.bottom + 1};
        FrameRect(dc, &border, GetSysColorBrush(COLOR_3DDKSHADOW));
    }

    // Control rectangles in picture coordinates: from the control window into the sample window,
    // then shifted to where the client was copied.
    std::vector<std::pair<const forms::Control*, RECT>> controlRects;
    for (const forms::Control* control : sample.controls()) {
        if (const Win32ControlPeer* peer = window.peerOf(*control)) {
            RECT rect = textRectOf(*control, peer->hwnd(), peer->font(), dc);
            MapWindowPoints(peer->hwnd(), sampleWindow, reinterpret_cast<POINT*>(&rect), 2);
            OffsetRect(&rect, clientAt.x, clientAt.y);
            controlRects.emplace_back(control, rect);
        }
    }

    // Stretches of the caption, measured in the caption bar's font.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi);
    const HFONT captionFont = CreateFontIndirectW(&metrics.lfCaptionFont);
    const std::wstring caption = wide(sample.Caption());
    // At least 2 pixels of padding before the caption text.
    const int captionPad = std::max(2, px(45));
    // From and length index the model's caption string and are cut before widening; the width of
    // the text before the stretch gives its left edge, the stretch's own width its right.
    const auto captionExtent = [&](std::size_t from, std::size_t length) {
        const std::wstring before = wide(sample.Caption().substr(0, from));
        const std::wstring part = wide(sample.Caption().substr(from, length));
        const HGDIOBJ old = SelectObject(dc, captionFont);
        SIZE a{};
        SIZE b{};
        GetTextExtentPoint32W(dc, before.c_str(), static_cast<int>(before.size()), &a);
        GetTextExtentPoint32W(dc, part.c_str(), static_cast<int>(part.size()), &b);
        SelectObject(dc, old);
        const int left = title.left + captionPad + a.cx;
        return RECT{left, title.top + 2, left + b.cx, title.bottom - 2};
    };
    const auto targetRect = [&](const forms::CalloutTarget& target) -> RECT {
        if (target.control != nullptr) {
            for (const auto& [control, rect] : controlRects) {
                if (control == target.control) {
                    return rect;
                }
            }
            // A control without a peer gets an empty rectangle, which the callout loop skips.
            return RECT{};
        }
        return captionExtent(target.captionFrom, target.captionLength);
    };

    const FontHandle calloutFont = toolkit.gdi().font(picture.font, dpi);
    const COLORREF lineColour = colourRef(picture.lineColor);
    // Integer division: 1 pixel at 96 and 144 DPI, 2 at 192.
    const int lineWidth = std::max(1, static_cast<int>(dpi / 96));
    // A radius of 1 at 96 DPI; the ellipse spans end-1 to end+2, three pixels. At 192 DPI the
    // radius is 3.
    const int dot = std::max(1, static_cast<int>(dpi * 3 / 192)); // three pixels across at 96 DPI
    const HPEN pen = CreatePen(PS_SOLID, lineWidth, lineColour);
    const BrushHandle dotBrush = toolkit.gdi().brush(lineColour);
    const HGDIOBJ oldFont = SelectObject(dc, calloutFont.get());
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    const HGDIOBJ oldBrush = SelectObject(dc, dotBrush.get());
    SetBkMode(dc, TRANSPARENT);
    for (const forms::Callout& callout : content.callouts) {
        const RECT area{px(callout.textArea.left), px(callout.textArea.top),
                        px(callout.textArea.left + callout.textArea.width),
                        px(callout.textArea.top + callout.textArea.height)};
        const std::wstring text = wide(callout.text);
        RECT measured = area;
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured,
                  DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_CENTER);
        const int width = measured.right - measured.left;
        const int height = measured.bottom - measured.top;
        // The measured text is centred in its area; an area 200 wide around text 120 wide starts
        // it 40 in.
        RECT drawn{area.left + (area.right - area.left - width) / 2,
                   area.top + (area.bottom - area.top - height) / 2, 0, 0};
        drawn.right = drawn.left + width;
        drawn.bottom = drawn.top + height;
        for (const forms::CalloutTarget& target : callout.targets) {
            const RECT rect = targetRect(target);
            if (IsRectEmpty(&rect)) {
                continue;
            }
            // The line's end lies just inside the target, at the point nearest the text's centre.
            const POINT end = anchorOn(rect, drawn, 2);
            RECT around = drawn;
            InflateRect(&around, 2, 2);
            // The start lies on a box 2 pixels outside the text, so the line stops short of the
            // words.
            const POINT start = nearestPointIn(around, end);
            MoveToEx(dc, start.x, start.y, nullptr);
            LineTo(dc, end.x, end.y);
            Ellipse(dc, end.x - dot, end.y - dot, end.x + dot + 1, end.y + dot + 1);
        }
        SetTextColor(dc, colourRef(picture.textColor));
        // Drawn across the whole area's width, so the words break where they were measured.
        RECT lines{area.left, drawn.top, area.right, drawn.bottom};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &lines,
                  DT_WORDBREAK | DT_NOPREFIX | DT_CENTER | DT_NOCLIP);
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    DeleteObject(pen);
    DeleteObject(captionFont);

    // The sample's controls let go of their peers before the window and its peers are destroyed.
    for (forms::Control* control : sample.controls()) {
        control->attachPeer(nullptr);
    }
    // Safe to destroy at once: the sample window was never shown and ran no handler.
    window.destroyNow();

    const SIZE size = image.size();
    // The bitmap now belongs to the returned handle; the canvas only frees its DC.
    return {BitmapHandle(image.take(), [](HBITMAP b) { DeleteObject(b); }), size};
}

} // namespace lw::win32
