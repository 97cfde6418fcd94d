#pragma once

#include "runtime/NumberSettings.h"

namespace lw::win32 {

// Group separator, decimal sign and AM/PM designators of the user's locale (GetLocaleInfoEx);
// whatever the locale does not say keeps its default.
NumberSettings numberSettingsFromUserLocale();

} // namespace lw::win32
