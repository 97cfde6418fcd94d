#pragma once

#include "runtime/forms/Form.h"
#include "runtime/forms/Style.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <Qt>
#include <string>

namespace lw::qt {

// How the model's fonts, colours and window settings look in Qt.
//
// Fonts: "MS Sans Serif" is the desktop's general UI font at the same point size, condensed
// where needed to the narrow width the windows were laid out for; "Terminal" is
// the desktop's fixed-pitch font at the given size, always bold (the monitor windows' figures are
// laid out for a font with heavy strokes); any other family is asked for by name.
QFont qtFont(const forms::Font& font);

// System colours come from the application palette:
//   InactiveCaption -> Mid of the Inactive group (a muted mid tone, like an inactive title bar)
//   MenuText        -> WindowText of the Active group
//   Window          -> Base (the background of text fields and lists)
//   WindowText      -> WindowText
//   ButtonFace      -> Button
QColor qtColor(const forms::Color& color);

// Top-level flags: a title bar always; the close box (and the minimise and maximise boxes it
// allows) only when asked for; Qt::Tool keeps the window out of the taskbar.
Qt::WindowFlags windowFlagsFor(const forms::Form::Settings& settings);

// The model's texts are UTF-8 with Windows line ends.
QString qtText(const std::string& text);
std::string modelText(const QString& text);

} // namespace lw::qt
