#pragma once

#include "runtime/qt/QtControlPeer.h"

namespace lw::qt {

class CaptionLabel;

// A label: a CaptionLabel on its container's background, clicked with the left button.
class QtLabelPeer : public QtControlPeer {
public:
    QtLabelPeer(const QtToolkit& toolkit, forms::Label& label, FormWindow& window);
    // A label stays where it was made: above the frames, which go to the bottom, and under every
    // control with a window of its own, which goes to the top.
    void stack() override {}

protected:
    void applyText() override;
    void applyAppearance(QPalette& palette, const QColor& fore, const QColor& back) override;

private:
    CaptionLabel& label() const;
    const forms::Label& model_;
};

} // namespace lw::qt
