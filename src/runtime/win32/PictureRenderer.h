#pragma once

#include "runtime/forms/Picture.h"

#include <memory>
#include <type_traits>
#include <windows.h>

namespace lw::win32 {

class Win32Toolkit;

using BitmapHandle = std::shared_ptr<std::remove_pointer_t<HBITMAP>>;

struct RenderedPicture {
    BitmapHandle bitmap; // null when the picture has nothing to show
    SIZE size{};
};

// Draws a form's background picture at a density, over the form's colour: the sample window as
// the user sees it (its controls drawn off screen, a real caption bar above them) and the
// callouts with their lines.
RenderedPicture renderPicture(Win32Toolkit& toolkit, const forms::Picture& picture, UINT dpi,
                              COLORREF background);

} // namespace lw::win32
