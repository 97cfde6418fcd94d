/*
 * Shows a modal, plain-text message with one OK button, its icon chosen from the style.
 */
#include "runtime/qt/QtMessageBox.h"

#include "runtime/qt/QtStyle.h"

#include <QMessageBox>

namespace lw::qt {

namespace {

QMessageBox::Icon iconFor(int style) {
    // Only bits 16, 32 and 64 count: style 52 masks to 48 (warning), and 80 (16 plus 64) gets no
    // icon.
    switch (style & 0x70) {
    case 16:
        return QMessageBox::Critical;
    case 32:
        return QMessageBox::Question;
    case 48:
        return QMessageBox::Warning;
    case 64:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

void QtMessageBox::show(const std::string& prompt, int style, const std::string& title) {
    QMessageBox box(iconFor(style), qtText(title), qtText(prompt), QMessageBox::Ok);
    // Markup in the prompt is shown literally.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace lw::qt
