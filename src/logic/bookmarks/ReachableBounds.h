#pragma once
// Where a window asked for by a view header is placed so that the user can reach it: no
// bigger than the screens together, and its title bar, the top of its frame, on a screen.

#include <QList>
#include <QRect>
#include <QSize>
#include <cstdint>

// Of a window placed beyond an edge of a screen, this much stays on it.
inline constexpr int kVisibleAtTheEdge = 50;

// The outer bounds for a header's left and top and a size; screens are their available
// areas, the primary first. A window whose title bar is on a screen keeps its place; any
// other is moved into the screen nearest to it, keeping as much of its place as it can.
QRect ReachableBounds(int32_t left, int32_t top, QSize size, const QList<QRect>& screens);
