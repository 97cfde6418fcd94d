#pragma once

#include <QImage>

namespace lw::forms {
struct Picture;
}

namespace lw::qt {

class QtToolkit;

// Draws a form's picture: the sample window as Qt draws it, under a title bar with its caption,
// then the callouts. Twips become pixels at the toolkit's logical DPI, and the image holds
// devicePixelRatio device pixels to each of those, so it stays sharp on a dense screen. Outside
// the callouts the image is transparent, so the form's own background shows. A picture without a
// sample gives a null image.
QImage renderPicture(const QtToolkit& toolkit, const forms::Picture& picture,
                     qreal devicePixelRatio);

} // namespace lw::qt
