#pragma once

#include "runtime/qt/QtControlPeer.h"

#include <QObject>
#include <QPoint>
#include <memory>
#include <vector>

class QMenu;

namespace lw::forms {
class ContextMenu;
struct MenuItem;
} // namespace lw::forms

namespace lw::qt {

// A context menu: a QMenu that opens where the user asks for one on the form's window (the right
// button on any of its widgets, the Menu key, Shift+F10). Qt's popup menus reach screen readers
// through focus events as the user moves through them.
class QtMenuPeer : public QtControlPeer {
public:
    QtMenuPeer(const QtToolkit& toolkit, forms::ContextMenu& menu, FormWindow& window);
    ~QtMenuPeer() override;

    // Opens the menu at a point of the screen (pixels), as the user's request does.
    void open(QPoint globalPos);
    QMenu& menu() const;

protected:
    void applyAppearance(QPalette& palette, const QColor& fore, const QColor& back) override;
    void applyItems(int item) override;

private:
    class Requests;
    void addItems(QMenu& menu, const std::vector<forms::MenuItem>& items, std::vector<int>& path);

    const QtToolkit& toolkit_;
    forms::ContextMenu& model_;
    FormWindow& window_;
    std::unique_ptr<Requests> requests_;
    // Whether this peer still exists: the form may unload inside any handler the menu raises.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace lw::qt
