#include "runtime/qt/QtControlPeer.h"

#include "runtime/forms/Form.h"
#include "runtime/qt/CaptionLabel.h"
#include "runtime/qt/FormWindow.h"
#include "runtime/qt/QtStyle.h"
#include "runtime/qt/QtToolkit.h"

#include <QFrame>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace lw::qt {

namespace {

using forms::Control;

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

QWidget* makeWidget(Control& control, FormWindow& window) {
    switch (control.kind()) {
    case Control::Kind::Label: {
        auto* label = new CaptionLabel(&window);
        window.watchClicks(label, control);
        return label;
    }
    case Control::Kind::Frame: {
        auto* frame = new QFrame(&window);
        frame->setFrameShape(QFrame::NoFrame);
        frame->setAutoFillBackground(true);
        window.watchClicks(frame, control);
        return frame;
    }
    case Control::Kind::CommandButton: {
        auto* button = new QPushButton(&window);
        QObject::connect(button, &QPushButton::clicked, &window,
                         [&window, &control] { window.raiseClick(control); });
        return button;
    }
    case Control::Kind::TextBox: {
        auto* text = new QPlainTextEdit(&window);
        text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        text->document()->setDocumentMargin(1);
        text->setContentsMargins(0, 0, 0, 0);
        auto& box = static_cast<forms::TextBox&>(control);
        QObject::connect(text, &QPlainTextEdit::textChanged, &window, [&window, &box, text] {
            // What the user typed becomes the control's text; the program's own writes come
            // back here unchanged and stop.
            if (window.armed() && qtText(box.Text()) != text->toPlainText()) {
                box.setText(modelText(text->toPlainText()));
            }
        });
        return text;
    }
    case Control::Kind::ListBox: {
        auto* list = new QListWidget(&window);
        list->setItemDelegate(new CompactRows(list));
        list->setUniformItemSizes(true);
        return list;
    }
    }
    return new QWidget(&window);
}

Qt::Alignment qtAlignment(forms::Alignment alignment) {
    switch (alignment) {
    case forms::Alignment::Right:
        return Qt::AlignRight | Qt::AlignTop;
    case forms::Alignment::Center:
        return Qt::AlignHCenter | Qt::AlignTop;
    case forms::Alignment::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

} // namespace

QtControlPeer::QtControlPeer(const QtToolkit& toolkit, forms::Control& control, FormWindow& window)
    : toolkit_(toolkit), control_(control), widget_(makeWidget(control, window)) {}

void QtControlPeer::changed(Change what, int item) {
    if (widget_ == nullptr) {
        return;
    }
    switch (what) {
    case Change::Geometry:
        applyGeometry();
        break;
    case Change::Text:
        applyText();
        break;
    case Change::ToolTip:
        widget_->setToolTip(QString::fromStdString(control_.ToolTipText()));
        break;
    case Change::Appearance:
        applyAppearance();
        break;
    case Change::Items:
        applyItems(item);
        break;
    case Change::ItemRemoved:
        if (auto* list = qobject_cast<QListWidget*>(widget_.data());
            list != nullptr && item >= 0 && item < list->count()) {
            delete list->takeItem(item);
        } else {
            applyItems(-1);
        }
        break;
    case Change::Focus:
        widget_->setFocus(Qt::OtherFocusReason);
        break;
    case Change::Visible:
        widget_->setVisible(control_.Visible());
        break;
    case Change::Accessibility:
        applyAccessibility();
        break;
    }
}

void QtControlPeer::applyAll() {
    if (widget_ == nullptr) {
        return;
    }
    applyGeometry();
    applyAppearance();
    applyText();
    applyItems(-1);
    widget_->setToolTip(QString::fromStdString(control_.ToolTipText()));
    applyAccessibility();
    widget_->setVisible(control_.Visible());
}

void QtControlPeer::applyAccessibility() {
    // An explicit name replaces a label's text for screen readers, and its value with it: set
    // one only where the model asks for it.
    if (!control_.accessibleName().empty()) {
        widget_->setAccessibleName(QString::fromStdString(control_.accessibleName()));
    }
    widget_->setAccessibleDescription(QString::fromStdString(control_.accessibleDescription()));
}

void QtControlPeer::applyGeometry() {
    const forms::TwipsRect& g = control_.geometry();
    widget_->setGeometry(toolkit_.toPixels(g.left), toolkit_.toPixels(g.top),
                         toolkit_.toPixels(g.width), toolkit_.toPixels(g.height));
}

void QtControlPeer::applyText() {
    switch (control_.kind()) {
    case Control::Kind::Label:
        static_cast<QLabel*>(widget_.data())
            ->setText(qtText(static_cast<const forms::Label&>(control_).Caption()));
        break;
    case Control::Kind::CommandButton:
        static_cast<QPushButton*>(widget_.data())
            ->setText(QString::fromStdString(
                static_cast<const forms::CommandButton&>(control_).Caption()));
        break;
    case Control::Kind::TextBox: {
        auto* edit = static_cast<QPlainTextEdit*>(widget_.data());
        const QString text = qtText(static_cast<const forms::TextBox&>(control_).Text());
        if (edit->toPlainText() != text) {
            edit->setPlainText(text);
        }
        break;
    }
    case Control::Kind::Frame:
    case Control::Kind::ListBox:
        break;
    }
}

void QtControlPeer::applyAppearance() {
    const forms::Font& font = control_.hasOwnFont() ? control_.font() : control_.form().font();
    widget_->setFont(qtFont(font));
    const QColor fore = qtColor(control_.ForeColor());
    const QColor back = qtColor(control_.BackColor());
    QPalette palette = widget_->palette();
    switch (control_.kind()) {
    case Control::Kind::Label: {
        palette.setColor(QPalette::WindowText, fore);
        auto* label = static_cast<QLabel*>(widget_.data());
        label->setAlignment(qtAlignment(static_cast<const forms::Label&>(control_).alignment()));
        break;
    }
    case Control::Kind::Frame:
        palette.setColor(QPalette::Window, back);
        palette.setColor(QPalette::WindowText, fore);
        break;
    case Control::Kind::CommandButton:
        // Styles paint buttons their own way; a style sheet is what makes the colour show.
        widget_->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; "
                                              "border: 2px outset %1; padding: 0px; }"
                                              "QPushButton:pressed { border-style: inset; }")
                                   .arg(back.name(), fore.name()));
        break;
    case Control::Kind::TextBox: {
        const auto& box = static_cast<const forms::TextBox&>(control_);
        auto* edit = static_cast<QPlainTextEdit*>(widget_.data());
        palette.setColor(QPalette::Base, back);
        palette.setColor(QPalette::Text, fore);
        edit->setReadOnly(box.locked());
        if (box.locked()) {
            edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        }
        edit->setFrameShape(box.bordered() ? QFrame::StyledPanel : QFrame::NoFrame);
        edit->setLineWrapMode(box.multiLine() ? QPlainTextEdit::WidgetWidth
                                              : QPlainTextEdit::NoWrap);
        break;
    }
    case Control::Kind::ListBox:
        palette.setColor(QPalette::Base, back);
        palette.setColor(QPalette::Text, fore);
        break;
    }
    widget_->setPalette(palette);
}

void QtControlPeer::applyItems(int item) {
    if (control_.kind() != Control::Kind::ListBox) {
        return;
    }
    const auto& list = static_cast<const forms::ListBox&>(control_);
    auto* widget = static_cast<QListWidget*>(widget_.data());
    if (item >= 0 && item < widget->count() && item < list.ListCount()) {
        widget->item(item)->setText(QString::fromStdString(list.List(item)));
    } else if (item >= 0 && item == widget->count() && item == list.ListCount() - 1) {
        widget->addItem(QString::fromStdString(list.List(item)));
    } else {
        widget->clear();
        for (int i = 0; i < list.ListCount(); ++i) {
            widget->addItem(QString::fromStdString(list.List(i)));
        }
    }
}

} // namespace lw::qt
