#pragma once

#include "runtime/NumberSettings.h"

#include <QLocale>

namespace lw::qt {

// The locale's group separator, decimal separator and AM/PM designators, as UTF-8. The program
// reads QLocale::system() once at start.
NumberSettings numberSettingsFromLocale(const QLocale& locale = QLocale::system());

} // namespace lw::qt
