#include "runtime/win32/GdiCache.h"

#include "runtime/win32/WinText.h"

#include <algorithm>
#include <cmath>

namespace lw::win32 {

namespace {

// The face the desktop uses for message boxes and dialogs, at this density.
std::wstring messageFace(UINT dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi) ||
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        return metrics.lfMessageFont.lfFaceName;
    }
    return L"Tahoma";
}

// The windows were laid out for a narrow UI font: at 8.25 pt and 96 DPI (11 px) its average
// character is 5 px wide. Desktop message fonts at the same size run wider and would wrap or clip
// fixed-size captions, so they are narrowed to that average width, by at most 30 %.
HFONT condensedToLayoutWidth(HFONT font, LOGFONTW logFont, int height) {
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    const bool measured = GetTextMetricsW(dc, &metrics) != 0;
    SelectObject(dc, old);
    DeleteDC(dc);
    const double target = -height * 5.0 / 11.0;
    if (!measured || metrics.tmAveCharWidth <= target + 0.5) {
        return font;
    }
    logFont.lfWidth = std::max(static_cast<LONG>(std::lround(target)),
                            static_cast<LONG>(std::lround(metrics.tmAveCharWidth * 0.7)));
    if (const HFONT narrower = CreateFontIndirectW(&logFont)) {
        DeleteObject(font);
        return narrower;
    }
    return font;
}

} // namespace

FontHandle GdiCache::font(const forms::Font& font, UINT dpi) {
    const bool fixed = font.family == "Terminal";
    const bool bold = font.bold || fixed; // small fixed-pitch figures stay legible only in bold
    std::wstring face;
    if (font.family == "MS Sans Serif") {
        face = messageFace(dpi);
    } else if (!fixed) {
        face = wide(font.family);
    }
    // Character height (negative) from the point size, as the desktop's own fonts are sized.
    const int height = -static_cast<int>(std::lround(font.pointSize * dpi / 72.0));
    const FontKey key{face, height, bold, fixed};
    if (auto found = fonts_[key].lock()) {
        return found;
    }
    LOGFONTW logFont{};
    logFont.lfHeight = height;
    logFont.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    logFont.lfCharSet = DEFAULT_CHARSET;
    logFont.lfOutPrecision = OUT_DEFAULT_PRECIS;
    logFont.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    logFont.lfQuality = DEFAULT_QUALITY;
    logFont.lfPitchAndFamily = fixed ? (FIXED_PITCH | FF_MODERN) : (DEFAULT_PITCH | FF_SWISS);
    if (!face.empty()) {
        lstrcpynW(logFont.lfFaceName, face.c_str(), LF_FACESIZE);
    }
    HFONT made = CreateFontIndirectW(&logFont);
    if (font.family == "MS Sans Serif") {
        made = condensedToLayoutWidth(made, logFont, height);
    }
    FontHandle handle(made, [](HFONT f) {
        if (f != nullptr) {
            DeleteObject(f);
        }
    });
    fonts_[key] = handle;
    return handle;
}

BrushHandle GdiCache::brush(COLORREF colour) {
    if (auto found = brushes_[colour].lock()) {
        return found;
    }
    BrushHandle made(CreateSolidBrush(colour), [](HBRUSH b) {
        if (b != nullptr) {
            DeleteObject(b);
        }
    });
    brushes_[colour] = made;
    return made;
}

COLORREF colourRef(const forms::Color& colour) {
    if (colour.kind == forms::Color::Kind::Rgb) {
        return RGB(colour.red, colour.green, colour.blue);
    }
    switch (colour.role) {
    case forms::SystemColor::InactiveCaption:
        return GetSysColor(COLOR_INACTIVECAPTION);
    case forms::SystemColor::MenuText:
        return GetSysColor(COLOR_MENUTEXT);
    case forms::SystemColor::Window:
        return GetSysColor(COLOR_WINDOW);
    case forms::SystemColor::WindowText:
        return GetSysColor(COLOR_WINDOWTEXT);
    case forms::SystemColor::ButtonFace:
        return GetSysColor(COLOR_BTNFACE);
    }
    return GetSysColor(COLOR_BTNFACE);
}

} // namespace lw::win32
