#pragma once

#include "runtime/forms/Style.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <windows.h>

namespace lw::win32 {

using FontHandle = std::shared_ptr<std::remove_pointer_t<HFONT>>;
using BrushHandle = std::shared_ptr<std::remove_pointer_t<HBRUSH>>;

// Fonts and brushes shared by every window: each is made once, on first use, and deleted when the
// last window holding it lets go.
class GdiCache {
public:
    // The model's font at a density: "MS Sans Serif" is the desktop's message font, "Terminal" a
    // bold fixed-pitch font, any other family is asked for by name.
    FontHandle font(const forms::Font& font, UINT dpi);
    BrushHandle brush(COLORREF colour);

private:
    using FontKey = std::tuple<std::wstring, int, bool, bool>; // face, height, bold, fixed
    std::map<FontKey, std::weak_ptr<std::remove_pointer_t<HFONT>>> fonts_;
    std::map<COLORREF, std::weak_ptr<std::remove_pointer_t<HBRUSH>>> brushes_;
};

// The model's colour as GDI draws it; desktop roles through GetSysColor.
COLORREF colourRef(const forms::Color& colour);

} // namespace lw::win32
