#include "runtime/qt/controls/QtMenuPeer.h"

#include "runtime/forms/ContextMenu.h"
#include "runtime/qt/FormWindow.h"
#include "runtime/qt/QtToolkit.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

namespace lw::qt {

// Watches the form's window for the user's requests for the menu. Requests from its widgets
// travel up to it: labels and frames leave context-menu events to their parent.
class QtMenuPeer::Requests : public QObject {
public:
    explicit Requests(QtMenuPeer& peer) : peer_(peer) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ContextMenu) {
            const auto* request = static_cast<QContextMenuEvent*>(event);
            // The keyboard's requests are taken as keys below, the same on every platform (some
            // turn only the Menu key into a context-menu event, others none).
            if (request->reason() != QContextMenuEvent::Keyboard) {
                peer_.open(request->globalPos());
            }
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Menu ||
                (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
                auto* widget = static_cast<QWidget*>(watched);
                peer_.open(widget->mapToGlobal(QPoint(widget->width() / 4, widget->height() / 4)));
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QtMenuPeer& peer_;
};

namespace {

QMenu* makeMenu(FormWindow& window) {
    auto* menu = new QMenu(&window);
    menu->setObjectName(QStringLiteral("contextMenu"));
    menu->setToolTipsVisible(true);
    return menu;
}

} // namespace

QtMenuPeer::QtMenuPeer(const QtToolkit& toolkit, forms::ContextMenu& menu, FormWindow& window)
    : QtControlPeer(toolkit, menu, makeMenu(window)), toolkit_(toolkit), model_(menu),
      window_(window), requests_(std::make_unique<Requests>(*this)) {
    window.installEventFilter(requests_.get());
}

QtMenuPeer::~QtMenuPeer() {
    *alive_ = false;
    window_.removeEventFilter(requests_.get());
    if (widget() != nullptr) {
        menu().close();
    }
}

QMenu& QtMenuPeer::menu() const {
    return *static_cast<QMenu*>(widget());
}

void QtMenuPeer::applyAppearance(QPalette& palette, const QColor& fore, const QColor& back) {
    // The desktop's own menu look and font, not the form's: what users know.
    (void)fore, (void)back;
    menu().setFont(QApplication::font(&menu()));
    palette = QApplication::palette(&menu());
}

void QtMenuPeer::open(QPoint globalPos) {
    if (!window_.armed() || widget() == nullptr) {
        return;
    }
    const std::weak_ptr<bool> alive = alive_;
    bool show = false;
    // The items are refreshed first; that may unload the form, and this peer with it.
    toolkit_.guarded([this, &show] { show = model_.aboutToShow(); });
    if (alive.expired() || !show || widget() == nullptr) {
        return;
    }
    menu().popup(globalPos);
}

void QtMenuPeer::applyItems(int /*item*/) {
    menu().clear();
    std::vector<int> path;
    addItems(menu(), model_.items(), path);
}

void QtMenuPeer::addItems(QMenu& menu, const std::vector<forms::MenuItem>& items,
                          std::vector<int>& path) {
    for (std::size_t k = 0; k < items.size(); ++k) {
        const forms::MenuItem& item = items[k];
        const QString caption = QString::fromStdString(item.caption);
        path.push_back(static_cast<int>(k));
        if (item.opensSubmenu()) {
            QMenu* submenu = menu.addMenu(caption);
            submenu->setToolTipsVisible(true);
            submenu->setEnabled(item.enabled && !item.submenu.empty());
            addItems(*submenu, item.submenu, path);
        } else {
            QAction* action = menu.addAction(caption);
            action->setEnabled(item.enabled);
            action->setCheckable(item.checkable);
            action->setChecked(item.checked);
            if (!item.toolTip.empty()) {
                action->setToolTip(QString::fromStdString(item.toolTip));
                // Where screen readers find it.
                action->setStatusTip(action->toolTip());
            }
            const std::weak_ptr<bool> alive = alive_;
            QObject::connect(action, &QAction::triggered, action, [this, alive, chosen = path] {
                if (alive.expired() || !window_.armed()) {
                    return;
                }
                // Nothing of this peer is touched after the choice: it may unload the form.
                forms::ContextMenu& model = model_;
                toolkit_.guarded([&model, &chosen] { model.choose(chosen); });
            });
        }
        path.pop_back();
    }
}

} // namespace lw::qt
