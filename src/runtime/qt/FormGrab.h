#pragma once

#include <QImage>
#include <QString>

namespace lw::forms {
class Form;
}

namespace lw::qt {

// The client area of a form's window as drawn now; a null image when the form has no Qt window.
QImage grabForm(const forms::Form& form);
// Saves grabForm() to a file whose format follows its suffix; false when there is nothing to save
// or the file could not be written.
bool saveScreenshot(const forms::Form& form, const QString& path);

} // namespace lw::qt
