/*
 * Grabs a form's Qt window into an image, or saves that image to a file.
 */
#include "runtime/qt/FormGrab.h"

#include "runtime/forms/Form.h"
#include "runtime/qt/QtFormPeer.h"

namespace lw::qt {

QImage grabForm(const forms::Form& form) {
    const auto* peer = dynamic_cast<const QtFormPeer*>(form.peer());
    if (peer == nullptr) {
        return {};
    }
    return peer->window().grab().toImage();
}

bool saveScreenshot(const forms::Form& form, const QString& path) {
    const QImage image = grabForm(form);
    // A null image is never passed to save().
    return !image.isNull() && image.save(path);
}

} // namespace lw::qt
