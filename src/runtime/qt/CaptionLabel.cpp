/*
 * A plain-text label painted by hand, with word wrapping and trailing spaces kept, over a
 * transparent background so its container shows through.
 */
#include "runtime/qt/CaptionLabel.h"

#include <QPainter>

namespace lw::qt {

CaptionLabel::CaptionLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setMargin(0);
    setIndent(0);
}

void CaptionLabel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    // No Qt::TextShowMnemonic: "&" is an ordinary character here.
    const int flags =
        static_cast<int>(alignment()) | Qt::TextWordWrap | Qt::TextIncludeTrailingSpaces;
    // contentsRect has no margin or indent here, because the constructor sets both to zero.
    painter.drawText(contentsRect(), flags, text());
}

} // namespace lw::qt
