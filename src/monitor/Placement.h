#pragma once

#include "runtime/forms/Style.h"

#include <optional>
#include <vector>

namespace lw::placement {

using forms::TwipsRect;

// A window's wanted place kept on a screen. A place that fits a screen's available area stays; one
// whose top left corner lies on a screen is moved just enough to fit it; one on no screen (the
// screen was unplugged, or its resolution lowered past it) gives nullopt. With no screens known
// every place stays.
std::optional<TwipsRect> onScreen(const TwipsRect& wanted, const std::vector<TwipsRect>& areas);

// As onScreen, but a place on no screen is moved onto the first (the primary) screen: a window
// never opens off-screen.
TwipsRect keptOnScreen(const TwipsRect& wanted, const std::vector<TwipsRect>& areas);

// The available area of the screen that holds most of a window, the primary one when none does;
// nullopt with no screens known.
std::optional<TwipsRect> areaHolding(const TwipsRect& window, const std::vector<TwipsRect>& areas);

// Windows one under another from the top right corner of an area, in the order given, a new
// column to the left when the area is full; no two cover each other (unless more come than fit
// the whole area, when the last column runs past its left edge onto the first).
std::vector<TwipsRect> stackFromTopRight(const TwipsRect& area,
                                         const std::vector<TwipsRect>& sizes);

} // namespace lw::placement
