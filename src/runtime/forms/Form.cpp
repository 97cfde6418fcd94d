#include "runtime/forms/Form.h"

#include "runtime/forms/FormRuntime.h"

#include <algorithm>
#include <utility>

namespace lw::forms {

namespace {

// Sets a flag for the length of a scope, whichever way the scope is left.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;
    ~FlagScope() { flag_ = false; }

private:
    bool& flag_;
};

} // namespace

Form::Form(FormRuntime& runtime, std::string name) : runtime_(runtime), name_(std::move(name)) {}

Form::~Form() {
    // Form_Unload cannot run any more (the derived part is gone); still give back the native
    // window and stop counting this form, or the program would never end.
    if (loaded_) {
        releaseNativeWindow();
        loaded_ = false;
        runtime_.formUnloaded();
    }
}

void Form::setCaption(std::string text) {
    if (text == caption_) {
        return;
    }
    caption_ = std::move(text);
    notify(FormPeer::Change::Caption);
}

void Form::setTop(int twips) {
    outer_.top = twips;
    notify(FormPeer::Change::Geometry);
}

void Form::setLeft(int twips) {
    outer_.left = twips;
    notify(FormPeer::Change::Geometry);
}

void Form::setWidth(int twips) {
    outer_.width = twips;
    clientWidth_ = std::max(0, twips - frameWidth_);
    notify(FormPeer::Change::Geometry);
}

void Form::setHeight(int twips) {
    outer_.height = twips;
    clientHeight_ = std::max(0, twips - frameHeight_);
    notify(FormPeer::Change::Geometry);
}

void Form::setClientSize(int widthTwips, int heightTwips) {
    clientWidth_ = std::max(0, widthTwips);
    clientHeight_ = std::max(0, heightTwips);
    outer_.width = clientWidth_ + frameWidth_;
    outer_.height = clientHeight_ + frameHeight_;
    notify(FormPeer::Change::Geometry);
}

void Form::setBackColor(Color c) {
    backColor_ = c;
    notify(FormPeer::Change::Appearance);
}

void Form::setForeColor(Color c) {
    foreColor_ = c;
    notify(FormPeer::Change::Appearance);
}

void Form::setFont(Font f) {
    font_ = std::move(f);
    notify(FormPeer::Change::Appearance);
}

void Form::load() {
    if (loaded_) {
        return;
    }
    // Form_Load may unload this form and drop the last other reference to it.
    const auto keepAlive = weak_from_this().lock();

    if (Toolkit* toolkit = runtime_.toolkit()) {
        try {
            peer_ = toolkit->realize(*this);
            for (Timer* timer : timers_) {
                timerPeers_.push_back(toolkit->createTimer(*timer));
                timer->attachPeer(timerPeers_.back().get());
            }
        } catch (...) {
            releaseNativeWindow();
            throw;
        }
    }

    loaded_ = true;
    visible_ = false;
    shownBefore_ = false;
    runtime_.formLoaded();
    // Timers enabled before the load start now; the ones Form_Load enables start as it does so.
    for (Timer* timer : timers_) {
        timer->syncPeer();
    }
    {
        FlagScope loading(loading_);
        Form_Load();
    }
    if (!loaded_) {
        throw FormUnloadedError("form " + name_ + " unloaded itself while loading");
    }
}

void Form::show() {
    load();
    visible_ = true;
    shownBefore_ = true;
    if (peer_) {
        peer_->setVisible(true);
    }
}

void Form::hide() {
    if (!loaded_) {
        return;
    }
    visible_ = false;
    if (peer_) {
        peer_->setVisible(false);
    }
}

void Form::unload() {
    if (!loaded_ || unloading_) {
        return;
    }
    // Form_Unload, or the caller's own handler further up, may drop the last other reference.
    const auto keepAlive = weak_from_this().lock();
    int cancel = 0;
    {
        FlagScope unloading(unloading_);
        Form_Unload(cancel);
    }
    if (cancel != 0 || !loaded_) {
        return;
    }
    releaseNativeWindow();
    loaded_ = false;
    loading_ = false;
    visible_ = false;
    activeControl_ = nullptr;
    // Last: when this was the last loaded form the runtime ends the program.
    runtime_.formUnloaded();
}

void Form::keepOnTop() {
    if (peer_ && settings_.stayOnTop) {
        peer_->keepOnTop();
    }
}

void Form::setStayOnTop(bool onTop) {
    if (onTop == settings_.stayOnTop) {
        return;
    }
    settings_.stayOnTop = onTop;
    notify(FormPeer::Change::Stacking);
}

void Form::setOpacity(double opacity) {
    // A window the user cannot see any more is a window lost: never below a tenth.
    opacity = std::clamp(opacity, 0.1, 1.0);
    if (opacity == opacity_) {
        return;
    }
    opacity_ = opacity;
    notify(FormPeer::Change::Opacity);
}

void Form::activated() {
    if (!loaded_) {
        return;
    }
    const auto keepAlive = weak_from_this().lock();
    Form_Activate();
}

void Form::closeRequested() {
    unload();
}

void Form::nativeGeometryChanged(const TwipsRect& outer) {
    const bool moved = outer.left != outer_.left || outer.top != outer_.top;
    outer_ = outer;
    clientWidth_ = std::max(0, outer.width - frameWidth_);
    clientHeight_ = std::max(0, outer.height - frameHeight_);
    if (moved && loaded_) {
        placeChanged();
    }
}

void Form::nativeGeometryChanged(const TwipsRect& outer, int clientWidthTwips,
                                 int clientHeightTwips) {
    const bool moved = outer.left != outer_.left || outer.top != outer_.top;
    outer_ = outer;
    clientWidth_ = std::max(0, clientWidthTwips);
    clientHeight_ = std::max(0, clientHeightTwips);
    frameWidth_ = std::max(0, outer.width - clientWidth_);
    frameHeight_ = std::max(0, outer.height - clientHeight_);
    if (moved && loaded_) {
        placeChanged();
    }
}

void Form::removeControl(Control* c) {
    // A control going away while the window shows it: the form object itself is being destroyed
    // (controls live as long as their form), so the native window goes before its controls do.
    if (c->peer() != nullptr) {
        releaseNativeWindow();
    }
    if (activeControl_ == c) {
        activeControl_ = nullptr;
    }
    std::erase(controls_, c);
}

void Form::removeTimer(Timer* t) {
    if (TimerPeer* peer = t->peer()) {
        t->attachPeer(nullptr);
        std::erase_if(timerPeers_, [peer](const auto& p) { return p.get() == peer; });
    }
    std::erase(timers_, t);
}

void Form::notify(FormPeer::Change what) const {
    if (peer_) {
        peer_->changed(what);
    }
}

void Form::releaseNativeWindow() {
    for (Timer* timer : timers_) {
        timer->attachPeer(nullptr);
    }
    timerPeers_.clear();
    for (Control* control : controls_) {
        control->attachPeer(nullptr);
    }
    // The binding may be inside one of this window's own event handlers: it defers destroying the
    // native window, but the peer stops raising events as it goes.
    peer_.reset();
}

} // namespace lw::forms
