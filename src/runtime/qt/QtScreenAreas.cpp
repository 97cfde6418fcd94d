/*
 * Lists each screen's available geometry in twips, the primary screen's first.
 */
#include "runtime/qt/QtScreenAreas.h"

#include "runtime/qt/QtToolkit.h"

#include <QGuiApplication>
#include <QScreen>

namespace lw::qt {

std::vector<forms::TwipsRect> QtScreenAreas::available() const {
    std::vector<forms::TwipsRect> areas;
    const QScreen* primary = QGuiApplication::primaryScreen();
    auto add = [this, &areas](const QScreen* screen) {
        // The available geometry leaves out the areas the desktop reserves, such as panels.
        const QRect r = screen->availableGeometry();
        areas.push_back({toolkit_.toTwips(r.x()), toolkit_.toTwips(r.y()),
                         toolkit_.toTwips(r.width()), toolkit_.toTwips(r.height())});
    };
    if (primary != nullptr) {
        add(primary);
    }
    // The primary screen is skipped here because it was added first; with no primary screen, the
    // screens come in Qt's order.
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary) {
            add(screen);
        }
    }
    return areas;
}

} // namespace lw::qt
