#include "logic/bookmarks/ReachableBounds.h"

#include <algorithm>

namespace {

// A stored coordinate moved into [low, high]; in 64 bits, as stored values may be extreme.
int64_t Within(int64_t value, int64_t low, int64_t high) { return std::clamp(value, low, std::max(low, high)); }

// How far a point lies outside a rectangle, along each axis added up.
int64_t Distance(int64_t x, int64_t y, const QRect& area) {
    const int64_t dx = std::max<int64_t>({0, area.left() - x, x - area.right()});
    const int64_t dy = std::max<int64_t>({0, area.top() - y, y - area.bottom()});
    return dx + dy;
}

// The left and top at which the title bar of a window of this width lies on the area, as
// near to the given ones as can be.
QPoint IntoArea(int64_t left, int64_t top, int width, const QRect& area) {
    const int visible = std::min(kVisibleAtTheEdge, width);
    return QPoint(
        static_cast<int>(Within(left, int64_t{area.left()} - width + visible, int64_t{area.right()} + 1 - visible)),
        static_cast<int>(Within(top, area.top(), int64_t{area.bottom()} + 1 - kVisibleAtTheEdge)));
}

}  // namespace

QRect ReachableBounds(int32_t left, int32_t top, QSize size, const QList<QRect>& screens) {
    if (screens.isEmpty()) return QRect(QPoint(left, top), size);
    QRect all;
    for (const QRect& area : screens) all |= area;
    size = size.boundedTo(all.size()).expandedTo(QSize(1, 1));

    const QRect* nearest = &screens.front();
    for (const QRect& area : screens) {
        if (IntoArea(left, top, size.width(), area) == QPoint(left, top)) return QRect(QPoint(left, top), size);
        if (Distance(left, top, area) < Distance(left, top, *nearest)) nearest = &area;
    }
    return QRect(IntoArea(left, top, size.width(), *nearest), size);
}
