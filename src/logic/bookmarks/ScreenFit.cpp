#include "logic/bookmarks/ScreenFit.h"

#include <algorithm>

namespace {

// Stored coordinates may be extreme: every sum is formed in 64 bits.
struct Box {
    int64_t left, top, right, bottom;  // right and bottom one past the last pixel
};

Box BoxOf(const QRect& rect) {
    return {rect.left(), rect.top(), int64_t{rect.left()} + rect.width(), int64_t{rect.top()} + rect.height()};
}

// How much of the window the area holds.
int64_t Overlap(const Box& window, const Box& area) {
    const int64_t width = std::min(window.right, area.right) - std::max(window.left, area.left);
    const int64_t height = std::min(window.bottom, area.bottom) - std::max(window.top, area.top);
    return width > 0 && height > 0 ? width * height : 0;
}

// How far apart the window and the area lie, along each axis added up.
int64_t Gap(const Box& window, const Box& area) {
    const int64_t dx = std::max<int64_t>({0, area.left - window.right, window.left - area.right});
    const int64_t dy = std::max<int64_t>({0, area.top - window.bottom, window.top - area.bottom});
    return dx + dy;
}

const QRect& LandingScreen(const Box& window, const QList<QRect>& screens) {
    const QRect* landing = &screens.front();
    int64_t mostHeld = 0;
    for (const QRect& area : screens) {
        const int64_t held = Overlap(window, BoxOf(area));
        if (held > mostHeld) {
            mostHeld = held;
            landing = &area;
        }
    }
    if (mostHeld > 0) return *landing;
    for (const QRect& area : screens)
        if (Gap(window, BoxOf(area)) < Gap(window, BoxOf(*landing))) landing = &area;
    return *landing;
}

}  // namespace

QRect FitIntoScreen(int32_t left, int32_t top, QSize size, const QList<QRect>& screens) {
    if (screens.isEmpty()) return QRect(QPoint(left, top), size);
    size = size.expandedTo(QSize(1, 1));
    const Box asked{left, top, int64_t{left} + size.width(), int64_t{top} + size.height()};
    const QRect& area = LandingScreen(asked, screens);
    size = size.boundedTo(area.size());
    const int64_t x = std::clamp<int64_t>(left, area.left(), int64_t{area.left()} + area.width() - size.width());
    const int64_t y = std::clamp<int64_t>(top, area.top(), int64_t{area.top()} + area.height() - size.height());
    return QRect(QPoint(static_cast<int>(x), static_cast<int>(y)), size);
}
