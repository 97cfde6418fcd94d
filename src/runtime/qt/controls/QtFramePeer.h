#pragma once

#include "runtime/qt/QtControlPeer.h"

namespace lw::qt {

// A frame: a borderless QFrame filled with its colour, clicked with the left button.
class QtFramePeer : public QtControlPeer {
public:
    QtFramePeer(const QtToolkit& toolkit, forms::Frame& frame, FormWindow& window);
    void stack() override { widget()->lower(); }

protected:
    void applyAppearance(QPalette& palette, const QColor& fore, const QColor& back) override;
};

} // namespace lw::qt
