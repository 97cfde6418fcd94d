/*
 * Keeps each control's state in the model and tells its attached peer what changed. Construction
 * registers the control with its form and destruction deregisters it. Setters store the value,
 * then notify the peer with a change kind, and for lists the entry index. Caption, text and
 * list-entry setters skip the notification when the value is unchanged. Click handlers run only on
 * a loaded form.
 */
#include "runtime/forms/Control.h"

#include "runtime/Failure.h"
#include "runtime/forms/Form.h"

#include <stdexcept>
#include <utility>

namespace lw::forms {

Control::Control(Form& form, std::string name, Frame* container)
    : form_(form), name_(std::move(name)), container_(container) {
    // The check comes before addControl, so a constructor that throws leaves nothing registered on
    // the form.
    if (container_ != nullptr && &container_->form() != &form_) {
        throw std::invalid_argument("control " + name_ + " placed in a frame of another form");
    }
    form_.addControl(this);
}

Control::~Control() {
    // If this control still has a peer, removeControl releases the form's whole native window
    // first.
    form_.removeControl(this);
}

void Control::setGeometry(TwipsRect r) {
    geometry_ = r;
    notify(ControlPeer::Change::Geometry);
}

void Control::setToolTipText(std::string text) {
    toolTip_ = std::move(text);
    notify(ControlPeer::Change::ToolTip);
}

void Control::setAccessibleName(std::string name) {
    accessibleName_ = std::move(name);
    notify(ControlPeer::Change::Accessibility);
}

void Control::setAccessibleDescription(std::string description) {
    accessibleDescription_ = std::move(description);
    notify(ControlPeer::Change::Accessibility);
}

void Control::setForeColor(Color c) {
    foreColor_ = c;
    notify(ControlPeer::Change::Appearance);
}

void Control::setBackColor(Color c) {
    backColor_ = c;
    notify(ControlPeer::Change::Appearance);
}

void Control::setFont(Font f) {
    font_ = std::move(f);
    hasOwnFont_ = true;
    notify(ControlPeer::Change::Appearance);
}

void Control::setVisible(bool v) {
    visible_ = v;
    notify(ControlPeer::Change::Visible);
}

void Control::SetFocus() {
    // The form records the active control before the peer is told, so the peer can read it.
    form_.setActiveControl(this);
    notify(ControlPeer::Change::Focus);
}

void Control::click() {
    // Nothing happens without a handler or while the form is not loaded.
    if (!click_ || !form_.isLoaded()) {
        return;
    }
    // The handler may unload the form and drop the last other reference to it, or replace itself.
    const auto keepForm = form_.weak_from_this().lock();
    // Running a copy keeps the function alive even if the handler calls onClick and replaces
    // click_.
    const auto handler = click_;
    handler();
}

void Control::notify(ControlPeer::Change what, int item) const {
    // Without an attached peer, the change stays in the model only.
    if (peer_ != nullptr) {
        peer_->changed(what, item);
    }
}

// Setters leave the peer alone when nothing changes: the monitor windows rewrite most of their
// texts every second, mostly with what they already show.
void Label::setCaption(std::string text) {
    if (text == caption_) {
        return;
    }
    caption_ = std::move(text);
    notify(ControlPeer::Change::Text);
}

void Label::setAlignment(Alignment a) {
    // Unlike the caption setters, this notifies even when the alignment is unchanged.
    alignment_ = a;
    notify(ControlPeer::Change::Appearance);
}

void CommandButton::setCaption(std::string text) {
    if (text == caption_) {
        return;
    }
    caption_ = std::move(text);
    notify(ControlPeer::Change::Text);
}

TextBox::TextBox(Form& form, std::string name, Frame* container)
    : Control(form, std::move(name), container) {
    // Overrides Control's ButtonFace default with the text-field background.
    setBackColor(Color::system(SystemColor::Window));
}

void TextBox::setText(std::string text) {
    if (text == text_) {
        return;
    }
    text_ = std::move(text);
    notify(ControlPeer::Change::Text);
}

ListBox::ListBox(Form& form, std::string name, Frame* container)
    : Control(form, std::move(name), container) {
    setBackColor(Color::system(SystemColor::Window));
}

void ListBox::AddItem(std::string text) {
    items_.push_back(std::move(text));
    // The new entry is the last one: adding to a list of 3 makes ListCount() 4 and reports entry
    // 3.
    notify(ControlPeer::Change::Items, ListCount() - 1);
}

void ListBox::RemoveItem(int index) {
    if (index < 0 || index >= ListCount()) {
        throw RangeError("list index " + std::to_string(index) + " outside the list of " + name());
    }
    // Later entries shift down by one; the peer gets the index the removed entry had.
    items_.erase(items_.begin() + index);
    notify(ControlPeer::Change::ItemRemoved, index);
}

void ListBox::Clear() {
    items_.clear();
    // No index means -1, the whole list.
    notify(ControlPeer::Change::Items);
}

const std::string& ListBox::List(int index) const {
    if (index < 0 || index >= ListCount()) {
        throw RangeError("list index " + std::to_string(index) + " outside the list of " + name());
    }
    return items_[static_cast<std::size_t>(index)];
}

void ListBox::setList(int index, std::string text) {
    if (index < 0 || index >= ListCount()) {
        throw RangeError("list index " + std::to_string(index) + " outside the list of " + name());
    }
    auto& item = items_[static_cast<std::size_t>(index)];
    // An entry set to the text it already holds sends no notification.
    if (item == text) {
        return;
    }
    item = std::move(text);
    notify(ControlPeer::Change::Items, index);
}

} // namespace lw::forms
