/*
 * Shows a text box as a QPlainTextEdit without scroll bars and with a one-pixel document margin,
 * kept in step with the model both ways: the user's edits are written into the model through
 * modelText, and applyText writes the model's text back only when it differs, which stops the echo
 * between the two.
 */
#include "runtime/qt/controls/QtTextBoxPeer.h"

#include "runtime/qt/FormWindow.h"
#include "runtime/qt/QtStyle.h"

#include <QPlainTextEdit>

namespace lw::qt {

namespace {

QPlainTextEdit* makeEdit(forms::TextBox& box, FormWindow& window) {
    auto* text = new QPlainTextEdit(&window);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->document()->setDocumentMargin(1);
    text->setContentsMargins(0, 0, 0, 0);
    QObject::connect(text, &QPlainTextEdit::textChanged, &window, [&window, &box, text] {
        // What the user typed becomes the control's text; the program's own writes come back
        // here unchanged and stop.
        if (window.armed() && qtText(box.Text()) != text->toPlainText()) {
            box.setText(modelText(text->toPlainText()));
        }
    });
    return text;
}

} // namespace

QtTextBoxPeer::QtTextBoxPeer(const QtToolkit& toolkit, forms::TextBox& box, FormWindow& window)
    : QtControlPeer(toolkit, box, makeEdit(box, window)), model_(box) {}

QPlainTextEdit& QtTextBoxPeer::edit() const {
    return *static_cast<QPlainTextEdit*>(widget());
}

void QtTextBoxPeer::applyText() {
    const QString text = qtText(model_.Text());
    // Skipping equal text avoids a textChanged that would only come back to the handler and stop
    // there.
    if (edit().toPlainText() != text) {
        edit().setPlainText(text);
    }
}

void QtTextBoxPeer::applyAppearance(QPalette& palette, const QColor& fore, const QColor& back) {
    palette.setColor(QPalette::Base, back);
    palette.setColor(QPalette::Text, fore);
    edit().setReadOnly(model_.locked());
    // A locked box can still be selected with the mouse and the keyboard, but not edited.
    if (model_.locked()) {
        edit().setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    edit().setFrameShape(model_.bordered() ? QFrame::StyledPanel : QFrame::NoFrame);
    edit().setLineWrapMode(model_.multiLine() ? QPlainTextEdit::WidgetWidth
                                              : QPlainTextEdit::NoWrap);
}

} // namespace lw::qt
