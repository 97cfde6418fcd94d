/*
 * Keeps window rectangles within screens' available areas and lays windows out in columns.
 * Rectangles are left, top, width and height, with right and bottom as exclusive edges derived
 * from them. onScreen takes the first area that holds the window's top left corner and clamps the
 * window into it. keptOnScreen falls back to the first area, and areaHolding picks the area of
 * largest overlap.
 */
#include "monitor/Placement.h"

#include <algorithm>

namespace lw::placement {

namespace {

int right(const TwipsRect& r) {
    return r.left + r.width;
}
int bottom(const TwipsRect& r) {
    return r.top + r.height;
}

bool contains(const TwipsRect& area, int x, int y) {
    return x >= area.left && x < right(area) && y >= area.top && y < bottom(area);
}

long long overlap(const TwipsRect& a, const TwipsRect& b) {
    const long long w = std::min(right(a), right(b)) - std::max(a.left, b.left);
    const long long h = std::min(bottom(a), bottom(b)) - std::max(a.top, b.top);
    // Disjoint or merely touching rectangles give 0. For example, a spanning 0 to 100 across and b
    // spanning 80 to 200 give w = 20.
    return w > 0 && h > 0 ? w * h : 0;
}

TwipsRect fitInto(TwipsRect window, const TwipsRect& area) {
    // A window larger than the area keeps its top left corner in it, the title bar first.
    window.left = std::max(area.left, std::min(window.left, right(area) - window.width));
    // With an area of top 0 and height 1000, and a window of top 900 and height 300, min(900, 700)
    // gives 700 and max(0, 700) keeps it at 700.
    window.top = std::max(area.top, std::min(window.top, bottom(area) - window.height));
    return window;
}

} // namespace

std::optional<TwipsRect> onScreen(const TwipsRect& wanted, const std::vector<TwipsRect>& areas) {
    if (areas.empty()) {
        return wanted;
    }
    for (const TwipsRect& area : areas) {
        if (contains(area, wanted.left, wanted.top)) {
            return fitInto(wanted, area);
        }
    }
    return std::nullopt;
}

TwipsRect keptOnScreen(const TwipsRect& wanted, const std::vector<TwipsRect>& areas) {
    if (const auto place = onScreen(wanted, areas)) {
        return *place;
    }
    // This is reached only with areas non-empty, since onScreen returns wanted unchanged when
    // there are none.
    return fitInto(wanted, areas.front());
}

std::optional<TwipsRect> areaHolding(const TwipsRect& window, const std::vector<TwipsRect>& areas) {
    if (areas.empty()) {
        return std::nullopt;
    }
    const auto most = std::ranges::max_element(
        areas, {}, [&window](const TwipsRect& area) { return overlap(area, window); });
    return overlap(*most, window) > 0 ? *most : areas.front();
}

std::vector<TwipsRect> stackFromTopRight(const TwipsRect& area,
                                         const std::vector<TwipsRect>& sizes) {
    std::vector<TwipsRect> places;
    int columnRight = right(area);
    int columnWidth = 0;
    int top = area.top;
    for (const TwipsRect& size : sizes) {
        // The top != area.top test keeps at least one window in each column, so a window taller
        // than the area is placed rather than opening endless empty columns.
        if (top != area.top && top + size.height > bottom(area)) {
            columnRight -= columnWidth;
            columnWidth = 0;
            top = area.top;
        }
        places.push_back({columnRight - size.width, top, size.width, size.height});
        columnWidth = std::max(columnWidth, size.width);
        top += size.height;
    }
    return places;
}

} // namespace lw::placement
