#pragma once

#include "runtime/qt/QtControlPeer.h"

class QListWidget;

namespace lw::qt {

// A list box: a QListWidget whose rows are one line of its font tall.
class QtListBoxPeer : public QtControlPeer {
public:
    QtListBoxPeer(const QtToolkit& toolkit, forms::ListBox& list, FormWindow& window);

protected:
    void applyAppearance(QPalette& palette, const QColor& fore, const QColor& back) override;
    void applyItems(int item) override;
    void removeItem(int item) override;

private:
    QListWidget& list() const;
    const forms::ListBox& model_;
};

} // namespace lw::qt
