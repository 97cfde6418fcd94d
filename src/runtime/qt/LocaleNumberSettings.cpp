/*
 * Copies a QLocale's group separator, decimal point and AM/PM texts into NumberSettings,
 * converting each QString to a UTF-8 std::string.
 */
#include "runtime/qt/LocaleNumberSettings.h"

namespace lw::qt {

NumberSettings numberSettingsFromLocale(const QLocale& locale) {
    NumberSettings settings;
    settings.groupSeparator = locale.groupSeparator().toStdString();
    settings.decimalSeparator = locale.decimalPoint().toStdString();
    settings.amDesignator = locale.amText().toStdString();
    settings.pmDesignator = locale.pmText().toStdString();
    return settings;
}

} // namespace lw::qt
