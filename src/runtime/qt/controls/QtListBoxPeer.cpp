#include "runtime/qt/controls/QtListBoxPeer.h"

#include "runtime/qt/FormWindow.h"

#include <QListWidget>
#include <QStyledItemDelegate>

namespace lw::qt {

namespace {

// List rows as tall as a line of their font and no taller: the monitor window's history list is
// laid out to show its five entries without a scroll bar, which the style's padded rows break.
class CompactRows : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(option.fontMetrics.height());
        return size;
    }
};

QListWidget* makeList(FormWindow& window) {
    auto* list = new QListWidget(&window);
    list->setItemDelegate(new CompactRows(list));
    list->setUniformItemSizes(true);
    return list;
}

} // namespace

QtListBoxPeer::QtListBoxPeer(const QtToolkit& toolkit, forms::ListBox& list, FormWindow& window)
    : QtControlPeer(toolkit, list, makeList(window)), model_(list) {}

QListWidget& QtListBoxPeer::list() const {
    return *static_cast<QListWidget*>(widget());
}

void QtListBoxPeer::applyAppearance(QPalette& palette, const QColor& fore, const QColor& back) {
    palette.setColor(QPalette::Base, back);
    palette.setColor(QPalette::Text, fore);
}

void QtListBoxPeer::applyItems(int item) {
    QListWidget& widget = list();
    if (item >= 0 && item < widget.count() && item < model_.ListCount()) {
        widget.item(item)->setText(QString::fromStdString(model_.List(item)));
    } else if (item >= 0 && item == widget.count() && item == model_.ListCount() - 1) {
        widget.addItem(QString::fromStdString(model_.List(item)));
    } else {
        widget.clear();
        for (int i = 0; i < model_.ListCount(); ++i) {
            widget.addItem(QString::fromStdString(model_.List(i)));
        }
    }
}

void QtListBoxPeer::removeItem(int item) {
    if (item >= 0 && item < list().count()) {
        delete list().takeItem(item);
    } else {
        applyItems(-1);
    }
}

} // namespace lw::qt
