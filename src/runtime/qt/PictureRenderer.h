#pragma once

#include <QImage>

namespace lw::forms {
struct Picture;
}

namespace lw::qt {

class QtToolkit;

// Draws a form's picture: the sample window as Qt draws it, under a title bar with its caption,
// then the callouts, over the form's background colour. Twips become pixels at the toolkit's
// logical DPI, and the image holds devicePixelRatio device pixels to each of those, so it stays
// sharp on a dense screen. The form keeps the image while it is loaded, so it is opaque and three
// bytes a pixel: a quarter less memory than one with an alpha channel, which the picture does not
// need over a background of one colour. A picture without a sample gives a null image.
QImage renderPicture(const QtToolkit& toolkit, const forms::Picture& picture,
                     qreal devicePixelRatio, const QColor& background);

} // namespace lw::qt
