#pragma once

#include "runtime/qt/QtControlPeer.h"

class QPushButton;

namespace lw::qt {

// A command button: a QPushButton in the button's own colours.
class QtButtonPeer : public QtControlPeer {
public:
    QtButtonPeer(const QtToolkit& toolkit, forms::CommandButton& button, FormWindow& window);

protected:
    void applyText() override;
    void applyAppearance(QPalette& palette, const QColor& fore, const QColor& back) override;

private:
    QPushButton& button() const;
    const forms::CommandButton& model_;
};

} // namespace lw::qt
