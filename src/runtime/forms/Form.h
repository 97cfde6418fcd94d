#pragma once

#include "runtime/Failure.h"
#include "runtime/forms/Control.h"
#include "runtime/forms/Picture.h"
#include "runtime/forms/Style.h"
#include "runtime/forms/Timer.h"
#include "runtime/forms/Toolkit.h"

#include <memory>
#include <string>
#include <vector>

namespace lw::forms {

class FormRuntime;

enum class BorderStyle { FixedSingle };

// A load whose Form_Load returned normally but left the form unloaded (it unloaded itself): the
// load failed, and whoever loaded the form must not go on as if it were there.
class FormUnloadedError : public lw::Failure {
public:
    using lw::Failure::Failure;
};

// A window of the program. The object exists before and after it is loaded: load() builds its
// native window and runs Form_Load; unload() runs Form_Unload, stops its timers and releases the
// native window, and may be called from inside the form's own handlers. Forms are held by
// std::shared_ptr so a form whose method is on the stack is never destroyed under it.
//
// Who holds a form, and why (nothing else may keep one alive):
// - The launcher: the program (app/Program) holds it for its whole life. Everyone else reaches
//   it through a weak_ptr (MonitorContext::launcher), so a monitor window never keeps it alive.
// - A monitor window: its slot in the module state (modInfoAdaptor::MonitorWindows). A window
//   that unloads stays in its slot, unloaded, until the set is sized anew, which drops them all.
// - A successor (frmMain::Successor): the window a monitor window makes when it hands its place
//   over. The handing window holds it so that it outlives the tick that made it, and unloads it
//   if it unloads first while the hand-over is still pending.
// - The spare launcher (frmMain::SpareMenu): a second launcher object a monitor window makes
//   while the set is rebuilt after an adapter went; that window alone holds it, and never shows it.
// - Short-lived locks: a method that lets events run (FormRuntime::DoEvents) or raises an event
//   to a holder first locks its own form (weak_from_this().lock()). Anything may happen inside
//   the pump, including the unload that drops the last other holder; the lock keeps the object
//   whose method is on the stack until that method returns. Such a lock never outlives the call.
// The toolkit binding and the runtime hold no form: peers refer to their form and are released
// when it unloads, and the runtime only counts the loaded ones.
class Form : public std::enable_shared_from_this<Form> {
public:
    Form(FormRuntime& runtime, std::string name);
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;
    virtual ~Form();

    const std::string& name() const { return name_; }
    FormRuntime& runtime() const { return runtime_; }

    const std::string& Caption() const { return caption_; }
    void setCaption(std::string text);

    // Outer position and size in twips, border and title bar included.
    int Top() const { return outer_.top; }
    int Left() const { return outer_.left; }
    int Width() const { return outer_.width; }
    int Height() const { return outer_.height; }
    void setTop(int twips);
    void setLeft(int twips);
    void setWidth(int twips);
    void setHeight(int twips);
    const TwipsRect& outerGeometry() const { return outer_; }
    // The client area's size the window is created with; the outer size follows from it once the
    // binding knows the frame. Until then (and always without a toolkit) the frame counts as 0, so
    // the outer size equals the client size.
    void setClientSize(int widthTwips, int heightTwips);
    int clientWidth() const { return clientWidth_; }
    int clientHeight() const { return clientHeight_; }

    // Window settings, fixed before the first load (stayOnTop may change later: setStayOnTop).
    struct Settings {
        BorderStyle border = BorderStyle::FixedSingle;
        bool closeBox = true; // false: no buttons in the title bar at all
        bool minimizeBox = false;
        bool maximizeBox = false;
        bool showInTaskbar = true;
        bool stayOnTop = false;
        bool centerOnFirstShow = false;
        // Showing does not activate the window nor give it the keyboard focus; the window
        // still stays on top when stayOnTop is set.
        bool showWithoutActivating = false;
    };
    const Settings& settings() const { return settings_; }
    Settings& settings() { return settings_; }

    // A background picture, set before the first load; the binding draws it as the form loads.
    void setPicture(std::shared_ptr<const Picture> picture) { picture_ = std::move(picture); }
    const std::shared_ptr<const Picture>& picture() const { return picture_; }

    const Color& BackColor() const { return backColor_; }
    void setBackColor(Color c);
    const Color& ForeColor() const { return foreColor_; }
    void setForeColor(Color c);
    const Font& font() const { return font_; }
    void setFont(Font f);

    // Lifecycle. load() does nothing on a loaded form; a failure in Form_Load reaches the caller
    // and leaves the form as Form_Load left it. When Form_Load returns normally but has unloaded
    // the form, load() throws FormUnloadedError. A form counts as loaded from the start of
    // Form_Load.
    void load();
    // Loads first when needed, then makes the window visible (modeless, no owner).
    void show();
    // Makes a loaded form invisible; it stays loaded. Does nothing on a form that is not loaded.
    void hide();
    // Does nothing on a form that is not loaded, and inside the form's own Form_Unload. Form_Unload
    // may veto by setting cancel; a failure in it reaches the caller and the form stays loaded.
    void unload();
    bool isLoaded() const { return loaded_; }
    bool isLoading() const { return loading_; }
    bool isVisible() const { return visible_; }

    // Puts the window in the topmost band without moving, sizing or activating it; does nothing
    // while the form does not stay on top.
    void keepOnTop();
    // Moves a window in or out of the topmost band at any time; it keeps its place and size and
    // stays out of the taskbar as it was.
    void setStayOnTop(bool onTop);
    bool stayOnTop() const { return settings_.stayOnTop; }
    // How opaque the window is drawn, 0.1 to 1 (1: opaque); a desktop that cannot blend windows
    // draws it opaque.
    double opacity() const { return opacity_; }
    void setOpacity(double opacity);

    const std::vector<Control*>& controls() const { return controls_; }
    const std::vector<Timer*>& timers() const { return timers_; }
    Control* ActiveControl() const { return activeControl_; }

    // Binding side: events from the native window.
    void activated();      // the window became the active window
    void closeRequested(); // the user closed the window (title-bar close box)
    // The window manager moved or framed the window: the binding reports the real outer geometry,
    // and with the second form also the client size, from which the model learns the frame.
    // Neither tells the peer anything back.
    void nativeGeometryChanged(const TwipsRect& outer);
    void nativeGeometryChanged(const TwipsRect& outer, int clientWidthTwips, int clientHeightTwips);
    FormPeer* peer() const { return peer_.get(); }

protected:
    virtual void Form_Load() {}
    virtual void Form_Unload(int& cancel) { (void)cancel; }
    virtual void Form_Activate() {}
    // The window's outer top left moved by the user or the window manager, not by the program.
    virtual void placeChanged() {}

private:
    friend class Control;
    friend class Timer;
    void addControl(Control* c) { controls_.push_back(c); }
    void removeControl(Control* c);
    void addTimer(Timer* t) { timers_.push_back(t); }
    void removeTimer(Timer* t);
    void setActiveControl(Control* c) { activeControl_ = c; }
    void notify(FormPeer::Change what) const;
    void releaseNativeWindow();

    FormRuntime& runtime_;
    std::string name_;
    std::string caption_;
    TwipsRect outer_;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    // Outer minus client size, as the binding last observed it.
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    Settings settings_;
    Color backColor_ = Color::system(SystemColor::ButtonFace);
    Color foreColor_ = Color::system(SystemColor::WindowText);
    Font font_;
    std::shared_ptr<const Picture> picture_;
    double opacity_ = 1.0;
    bool loaded_ = false;
    bool loading_ = false;
    bool unloading_ = false;
    bool visible_ = false;
    bool shownBefore_ = false;
    std::vector<Control*> controls_;
    std::vector<Timer*> timers_;
    Control* activeControl_ = nullptr;
    std::unique_ptr<FormPeer> peer_;
    std::vector<std::unique_ptr<TimerPeer>> timerPeers_;
};

} // namespace lw::forms
