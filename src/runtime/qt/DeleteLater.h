#pragma once

#include <QObject>

namespace lw::qt {

// Owner's deleter for Qt objects that may be inside one of their own signals or events when their
// owner lets go: the event loop destroys them once that has returned.
struct DeleteLater {
    void operator()(QObject* object) const {
        if (object != nullptr) {
            object->deleteLater();
        }
    }
};

} // namespace lw::qt
