// The parts of a monitor window that outlast it: its menu, the places and mode the user gives it,
// which are remembered per adapter, and the figures it hands to its adapter's next window when
// the set is rebuilt.
#include "monitor/Placement.h"
#include "monitor/frmMain.h"
#include "runtime/ValueFormat.h"

#include <algorithm>

namespace lw {

namespace {

using forms::MenuItem;
using forms::TwipsRect;

// Where compact windows stack when nothing is known of the screens: the first at the old
// compact place (left 11,800, top 0).
constexpr TwipsRect kUnknownScreen{0, 0, 11800 + frmMain::kCompactWidth, 16000};

// Copies the list box's rows in their order, from index 0 to ListCount() - 1.
std::vector<std::string> itemsOf(const forms::ListBox& list) {
    std::vector<std::string> items;
    for (int k = 0; k < list.ListCount(); ++k) {
        items.push_back(list.List(k));
    }
    return items;
}

} // namespace

// With no screens service the list is empty, and callers take an empty list as knowing nothing of
// the screens.
std::vector<TwipsRect> frmMain::screenAreas() const {
    return context_.screens != nullptr ? context_.screens->available() : std::vector<TwipsRect>{};
}

// The window's remembered full-mode position, at full size, is used when onScreen accepts it.
// Otherwise a cascade by position in the set is used. Example: setIndex_ 2 gives left 8555 and top
// 1375. It is kept as is when no screens are known and pulled onto one otherwise.
TwipsRect frmMain::fullPlace() const {
    const auto areas = screenAreas();
    if (const auto remembered = context_.memory.place(identity_, false)) {
        if (const auto place = placement::onScreen(
                {remembered->left, remembered->top, kFullWidth, kFullHeight}, areas)) {
            return *place;
        }
    }
    const TwipsRect cascade{8455 + 50 * setIndex_, 1175 + 100 * setIndex_, kFullWidth, kFullHeight};
    return areas.empty() ? cascade : placement::keptOnScreen(cascade, areas);
}

TwipsRect frmMain::compactPlace() const {
    const auto areas = screenAreas();
    if (const auto remembered = context_.memory.place(identity_, true)) {
        if (const auto place = placement::onScreen(
                {remembered->left, remembered->top, kCompactWidth, kCompactHeight}, areas)) {
            return *place;
        }
    }
    // By the window's position in the set: no two compact windows of a set share a place.
    const TwipsRect area = placement::areaHolding(outerGeometry(), areas).value_or(kUnknownScreen);
    // setIndex_ + 1 equal compact rectangles, with a negative index counted as 0. Example:
    // setIndex_ 2 gives three rectangles, and this window takes the third place that
    // stackFromTopRight returns.
    const std::vector<TwipsRect> sizes(static_cast<std::size_t>(std::max<int>(setIndex_, 0)) + 1,
                                       {0, 0, kCompactWidth, kCompactHeight});
    return placement::stackFromTopRight(area, sizes).back();
}

// Sources are tried in this order. With no identity, nothing is done. Figures handed over for this
// adapter come first, then a remembered mode, then a remembered full-mode position. Failing those,
// the current place is pulled onto a screen.
void frmMain::placeAtLoad() {
    if (identity_.empty()) {
        return;
    }
    if (const auto handed = context_.handOver.find(identity_); handed != context_.handOver.end()) {
        const MonitorFigures figures = handed->second;
        // The figures are erased before use, so a later window loaded for the same identity does
        // not receive them again.
        context_.handOver.erase(handed);
        takeOver(figures);
        return;
    }
    const auto compact = context_.memory.compact(identity_);
    if (compact) {
        // As if clicked into that mode: the click alternates from the other one.
        display_ = *compact ? Display::Full : Display::Compact;
        SetDisplay("");
        return;
    }
    const auto areas = screenAreas();
    TwipsRect place = outerGeometry();
    if (const auto remembered = context_.memory.place(identity_, false)) {
        place.left = remembered->left;
        place.top = remembered->top;
        // The remembered position is tried with the window's current size. If no screen accepts
        // it, the window falls back to its current geometry.
        if (const auto shown = placement::onScreen(place, areas)) {
            setLeft(shown->left);
            setTop(shown->top);
            return;
        }
        place = outerGeometry();
    }
    // With nothing known of the screens, the window keeps the place it already has.
    if (!areas.empty()) {
        const TwipsRect shown = placement::keptOnScreen(place, areas);
        setLeft(shown.left);
        setTop(shown.top);
    }
}

// A snapshot for the adapter's next window when the set is rebuilt. compact and full are both
// false when display_ is in neither mode.
MonitorFigures frmMain::figures() const {
    MonitorFigures figures;
    figures.interfaceIndex = InterfaceAtLoad_;
    figures.history = itemsOf(List1);
    figures.idle = itemsOf(List2);
    figures.rate = Label1.Caption();
    figures.total = Label2.Caption();
    figures.totalSinceClear = TotalSinceClear_;
    // The previous sample's byte counters are held in the Tag of the two byte labels.
    figures.previousReceived = lblBytesReceived.Tag();
    figures.previousSent = lblBytesSends.Tag();
    figures.sampleElapsed = sampleElapsed_;
    figures.compact = display_ == Display::Compact;
    figures.full = display_ == Display::Full;
    figures.place = outerGeometry();
    return figures;
}

// The idle list is padded with empty texts to the length of the history, so both lists keep the
// same row count. Example: 3 history rows and 1 idle row give idle rows x, "", "".
void frmMain::takeOver(const MonitorFigures& figures) {
    for (std::size_t k = 0; k < figures.history.size(); ++k) {
        List1.AddItem(figures.history[k]);
        List2.AddItem(k < figures.idle.size() ? figures.idle[k] : std::string());
    }
    Label1.setCaption(figures.rate);
    Label2.setCaption(figures.total);
    TotalSinceClear_ = figures.totalSinceClear;
    // The previous sample's counters mean something only on the same link: a link made anew
    // (a VPN reconnecting) counts from zero again, and its first increase is taken from the load.
    if (figures.interfaceIndex == InterfaceAtLoad_) {
        lblBytesReceived.setTag(figures.previousReceived);
        lblBytesSends.setTag(figures.previousSent);
    }
    sampleElapsed_ = figures.sampleElapsed;
    // The mode is restored only when the old window was in one. Height and width are set before
    // SetDisplay("-"), and compact windows get the tooltip offering the full display.
    if (figures.compact || figures.full) {
        setHeight(figures.compact ? kCompactHeight : kFullHeight);
        setWidth(figures.compact ? kCompactWidth : kFullWidth);
        display_ = figures.compact ? Display::Compact : Display::Full;
        SetDisplay("-");
        if (figures.compact) {
            for (forms::Control* display : displayControls()) {
                display->setToolTipText("Click here for a full display");
            }
        }
    }
    // Keeps this window's own size but takes the old window's position, pulled onto a screen when
    // screens are known.
    TwipsRect place = outerGeometry();
    place.left = figures.place.left;
    place.top = figures.place.top;
    const auto areas = screenAreas();
    const TwipsRect shown = areas.empty() ? place : placement::keptOnScreen(place, areas);
    setLeft(shown.left);
    setTop(shown.top);
}

// Moves the window and then runs the same follow-up as any other move.
void frmMain::placeAt(int left, int top) {
    setLeft(left);
    setTop(top);
    placeChanged();
}

// Nothing happens for a window that is not loaded or not shown. Windows without an identity still
// get their preferences reapplied, but tmrPlace is not started for them.
void frmMain::placeChanged() {
    if (!isLoaded() || !isVisible()) {
        return;
    }
    // Moved onto or off a screen that a full-screen window covers.
    applyPreferences();
    if (identity_.empty()) {
        return;
    }
    // Restarted on every step of a drag.
    tmrPlace.setEnabled(false);
    // Disabling and then enabling the timer restarts its interval.
    tmrPlace.setEnabled(true);
}

// Stops tmrPlace and stores the top-left corner under the identity and the current mode. fullPlace
// and compactPlace read places by that same mode flag.
void frmMain::rememberPlace() {
    tmrPlace.setEnabled(false);
    context_.memory.rememberPlace(identity_, display_ == Display::Compact, {Left(), Top()});
}

// One entry per hidden adapter, captioned with its name (or its identity when the name is empty)
// plus its address when it has one. Choosing an entry unhides it and calls rebuild. The submenu is
// disabled when nothing is hidden.
MenuItem frmMain::showHiddenItem(MonitorContext& context, const std::function<void()>& rebuild) {
    MenuItem item{.caption = "Show hidden adapters"};
    item.isSubmenu = true;
    AdaptorMemory& memory = context.memory;
    for (const AdaptorMemory::Hidden& hidden : memory.hidden()) {
        const std::string identity = hidden.identity;
        const std::string name = hidden.name.empty() ? identity : hidden.name;
        item.submenu.push_back(
            {.caption = hidden.address.empty() ? name : name + " " + hidden.address,
             .action = [&memory, identity, rebuild] {
                 memory.unhide(identity);
                 rebuild();
             }});
    }
    item.enabled = !item.submenu.empty();
    return item;
}

// Hide is disabled for a window without an identity. Compact calls SetDisplay(""), the same toggle
// as a click. The desktop items are appended after the window's own items.
void frmMain::refreshMenu() {
    MenuItem compact{.caption = "Compact", .action = [this] { SetDisplay(""); }};
    compact.checkable = true;
    compact.checked = display_ == Display::Compact;
    MenuItem hide{.caption = "Hide this adapter", .action = [this] { hideAdaptor(); }};
    hide.enabled = !identity_.empty();
    std::vector<MenuItem> items{
        hide,
        compact,
        {.caption = "Clear", .action = [this] { Command2_Click(); }},
        showHiddenItem(context_, [this] { reloadSet("the user showed a hidden adapter"); }),
        {.caption = "Line up windows", .action = [this] { lineUpWindows(); }},
    };
    for (MenuItem& item : desktopItems()) {
        items.push_back(std::move(item));
    }
    mnuContext.setItems(std::move(items));
}

// Does nothing without an identity or without Test1_. Otherwise it records the identity with the
// adapter's name and local address, which showHiddenItem uses as captions.
void frmMain::hideAdaptor() {
    if (identity_.empty() || !Test1_) {
        return;
    }
    context_.memory.hide({identity_, Test1_->AdaptorName(), Test1_->Local_IP()});
    // The rebuilt set has no window for it; the others go on with their figures.
    reloadSet("the user hid its adapter");
}

// Takes loaded, visible windows in slot order and stacks their current outer sizes from the top
// right of the screen holding this window. Each is moved through placeAt, so it reapplies its
// preferences and, if it has an identity, restarts tmrPlace.
void frmMain::lineUpWindows() {
    std::vector<std::shared_ptr<frmMain>> shown;
    const MonitorSlots& windows = context_.module.MonitorWindows;
    for (int i = 1; i <= windows.lastSlot(); ++i) {
        if (const auto& window = windows[i]; window && window->isLoaded() && window->isVisible()) {
            shown.push_back(window);
        }
    }
    std::vector<TwipsRect> sizes;
    for (const auto& window : shown) {
        sizes.push_back(window->outerGeometry());
    }
    const TwipsRect area =
        placement::areaHolding(outerGeometry(), screenAreas()).value_or(kUnknownScreen);
    const std::vector<TwipsRect> places = placement::stackFromTopRight(area, sizes);
    for (std::size_t k = 0; k < shown.size(); ++k) {
        shown[k]->placeAt(places[k].left, places[k].top);
    }
}

} // namespace lw
