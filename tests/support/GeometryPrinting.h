#pragma once
// Test failures show rectangles and sizes as "x,y width×height" and "width×height".

#include <QRect>
#include <QSize>
#include <ostream>

inline void PrintTo(const QSize& size, std::ostream* out) { *out << size.width() << "×" << size.height(); }

inline void PrintTo(const QRect& rect, std::ostream* out) {
    *out << rect.x() << "," << rect.y() << " " << rect.width() << "×" << rect.height();
}
