#pragma once

#include "runtime/NumberSettings.h"
#include "runtime/forms/Picture.h"

#include <memory>

namespace lw {

// The launcher's background picture: a monitor window as the program builds it, filled with a
// few seconds of made-up traffic, with a green line and a black caption to each of its parts.
// 8,265 x 3,585 twips, the launcher's width above its text box.
std::shared_ptr<const forms::Picture> makeLauncherPicture(const NumberSettings& numbers);

} // namespace lw
