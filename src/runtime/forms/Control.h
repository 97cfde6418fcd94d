#pragma once

#include "runtime/forms/Style.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lw::forms {

class Form;
class Frame;

// What a toolkit binding keeps for one control while its form is loaded. The model tells it what
// changed; the peer reads the new state from the control.
class ControlPeer {
public:
    enum class Change {
        Geometry,
        Text,
        ToolTip,
        Appearance,
        Items,
        ItemRemoved,
        Focus,
        Visible,
        Accessibility
    };
    virtual ~ControlPeer() = default;
    // `item` names the list entry that changed (or, for ItemRemoved, the one that went), or -1
    // for the whole list.
    virtual void changed(Change what, int item = -1) = 0;
};

// A control of a form. It exists as long as its form object does, loaded or not; its state is
// kept in the model, so a control can be read and written while its form is not loaded.
class Control {
public:
    enum class Kind { Label, Frame, CommandButton, TextBox, ListBox, ContextMenu };

    Control(Form& form, std::string name, Frame* container = nullptr);
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control();

    virtual Kind kind() const = 0;
    const std::string& name() const { return name_; }
    Form& form() const { return form_; }
    Frame* container() const { return container_; } // null: placed on the form itself

    // Position inside the container (or the form's client area), in twips.
    const TwipsRect& geometry() const { return geometry_; }
    void setGeometry(TwipsRect r);

    const std::string& ToolTipText() const { return toolTip_; }
    void setToolTipText(std::string text);

    const Color& ForeColor() const { return foreColor_; }
    void setForeColor(Color c);
    const Color& BackColor() const { return backColor_; }
    void setBackColor(Color c);
    const Font& font() const { return font_; }
    void setFont(Font f);
    // A control without a font of its own uses its form's font.
    bool hasOwnFont() const { return hasOwnFont_; }

    // What assistive technology reads. An empty name leaves the toolkit's own: a label's text, a
    // button's caption, a window's title. A value label keeps its text as its name, so that the
    // value is read, and says in its description what the value is.
    const std::string& accessibleName() const { return accessibleName_; }
    void setAccessibleName(std::string name);
    const std::string& accessibleDescription() const { return accessibleDescription_; }
    void setAccessibleDescription(std::string description);

    bool Visible() const { return visible_; }
    void setVisible(bool v);

    // Gives this control the keyboard focus; the form remembers it as its active control.
    void SetFocus();

    // The click event. The binding raises it through click(); so do tests. Only a loaded form's
    // controls raise it.
    void onClick(std::function<void()> handler) { click_ = std::move(handler); }
    bool hasClickHandler() const { return static_cast<bool>(click_); }
    void click();

    // Binding side.
    void attachPeer(ControlPeer* peer) { peer_ = peer; }
    ControlPeer* peer() const { return peer_; }

protected:
    void notify(ControlPeer::Change what, int item = -1) const;

private:
    Form& form_;
    std::string name_;
    Frame* container_;
    TwipsRect geometry_;
    std::string toolTip_;
    std::string accessibleName_;
    std::string accessibleDescription_;
    Color foreColor_ = Color::system(SystemColor::WindowText);
    Color backColor_ = Color::system(SystemColor::ButtonFace);
    Font font_;
    bool hasOwnFont_ = false;
    bool visible_ = true;
    std::function<void()> click_;
    ControlPeer* peer_ = nullptr;
};

class Label : public Control {
public:
    using Control::Control;
    Kind kind() const override { return Kind::Label; }

    const std::string& Caption() const { return caption_; }
    void setCaption(std::string text);
    // Free text for the program's own use; never shown.
    const std::string& Tag() const { return tag_; }
    void setTag(std::string text) { tag_ = std::move(text); }
    Alignment alignment() const { return alignment_; }
    void setAlignment(Alignment a);
    // Labels here are drawn on their container's background and show "&" as an ordinary character.
    bool transparent() const { return true; }

private:
    std::string caption_;
    std::string tag_;
    Alignment alignment_ = Alignment::Left;
};

// A borderless, captionless container; the controls placed in it are positioned relative to it.
class Frame : public Control {
public:
    using Control::Control;
    Kind kind() const override { return Kind::Frame; }
};

class CommandButton : public Control {
public:
    using Control::Control;
    Kind kind() const override { return Kind::CommandButton; }
    const std::string& Caption() const { return caption_; }
    void setCaption(std::string text);

private:
    std::string caption_;
};

// Text boxes and lists have the background of text fields (SystemColor::Window) by default.
class TextBox : public Control {
public:
    TextBox(Form& form, std::string name, Frame* container = nullptr);
    Kind kind() const override { return Kind::TextBox; }
    const std::string& Text() const { return text_; }
    void setText(std::string text);
    bool multiLine() const { return multiLine_; }
    void setMultiLine(bool v) { multiLine_ = v; }
    // Locked: the user can read and select the text but not change it.
    bool locked() const { return locked_; }
    void setLocked(bool v) { locked_ = v; }
    bool bordered() const { return bordered_; }
    void setBordered(bool v) { bordered_ = v; }

private:
    std::string text_;
    bool multiLine_ = false;
    bool locked_ = false;
    bool bordered_ = true;
};

class ListBox : public Control {
public:
    ListBox(Form& form, std::string name, Frame* container = nullptr);
    Kind kind() const override { return Kind::ListBox; }
    void AddItem(std::string text);
    // Removes one entry; the ones after it move up. Outside 0..ListCount()-1 throws lw::RangeError.
    void RemoveItem(int index);
    void Clear();
    int ListCount() const { return static_cast<int>(items_.size()); }
    // 0-based; an index outside 0..ListCount()-1 throws lw::RangeError.
    const std::string& List(int index) const;
    void setList(int index, std::string text);

private:
    std::vector<std::string> items_;
};

} // namespace lw::forms
