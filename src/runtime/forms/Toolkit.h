#pragma once

#include <memory>

namespace lw::forms {

class Form;
class Timer;
class TimerPeer;

// What a toolkit binding keeps for a loaded form: its native window and the peers of its controls.
class FormPeer {
public:
    // Stacking: the form's stayOnTop setting changed while loaded; Opacity: its opacity.
    enum class Change { Caption, Geometry, Appearance, Stacking, Opacity };
    virtual ~FormPeer() = default;
    virtual void changed(Change what) = 0;
    virtual void setVisible(bool visible) = 0;
    // Puts the window in the topmost band without moving, sizing or activating it.
    virtual void keepOnTop() = 0;
};

// A toolkit binding (Qt Widgets on Linux). The model calls it; it never calls the model except to
// raise events (clicks, activation, timer ticks, the user closing a window).
class Toolkit {
public:
    virtual ~Toolkit() = default;
    // Builds the native window and controls of a form that is loading. The peer is released when
    // the form unloads; the binding may destroy the native window later (it may be unloading
    // from inside one of its own event handlers).
    virtual std::unique_ptr<FormPeer> realize(Form& form) = 0;
    virtual std::unique_ptr<TimerPeer> createTimer(Timer& timer) = 0;
    // Runs pending window events, then returns.
    virtual void pumpEvents() = 0;
    // No form is loaded any more: the program ends.
    virtual void quit() = 0;
    // Pixels per inch by which twips become pixels (1440 twips an inch).
    virtual int logicalDpi() const = 0;
};

} // namespace lw::forms
