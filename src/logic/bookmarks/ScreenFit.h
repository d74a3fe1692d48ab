#pragma once
// Where a window asked for by a view header is placed so that the user sees all of it: on the
// screen it lands on, no bigger than that screen's work area and wholly inside it.

#include <QList>
#include <QRect>
#include <QSize>
#include <cstdint>

// The outer bounds for a header's left and top and a size; screens are their work areas,
// the primary first. The window lands on the screen that holds the most of it, or, lying on
// none, on the nearest; it takes at most that screen's size, then moves as little as it must
// to lie wholly on it.
QRect FitIntoScreen(int32_t left, int32_t top, QSize size, const QList<QRect>& screens);
