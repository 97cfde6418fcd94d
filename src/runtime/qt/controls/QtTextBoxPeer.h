#pragma once

#include "runtime/qt/QtControlPeer.h"

class QPlainTextEdit;

namespace lw::qt {

// A text box: a QPlainTextEdit without scroll bars; what the user types becomes the box's text.
class QtTextBoxPeer : public QtControlPeer {
public:
    QtTextBoxPeer(const QtToolkit& toolkit, forms::TextBox& box, FormWindow& window);

protected:
    void applyText() override;
    void applyAppearance(QPalette& palette, const QColor& fore, const QColor& back) override;

private:
    QPlainTextEdit& edit() const;
    const forms::TextBox& model_;
};

} // namespace lw::qt
