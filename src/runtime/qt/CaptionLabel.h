#pragma once

#include <QLabel>

namespace lw::qt {

// A label that draws its plain text on its container's background, wraps at word breaks and
// counts trailing spaces when it aligns: the windows pad numbers with spaces to keep a column.
class CaptionLabel : public QLabel {
public:
    explicit CaptionLabel(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace lw::qt
