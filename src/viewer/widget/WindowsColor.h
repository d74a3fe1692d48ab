#pragma once
// Colours in the Windows encoding kept in the bookmark database: 0x00BBGGRR for an explicit
// colour, 0xFF000000 + n for system colour n, which follows the application palette.

#include <QColor>
#include <cstdint>

constexpr int32_t kButtonFaceColor = static_cast<int32_t>(0xFF00000Fu);
constexpr int32_t kWindowTextColor = static_cast<int32_t>(0xFF000008u);

// A chosen colour as 0x00BBGGRR, also when it equals a palette colour; an invalid colour
// (the viewer's automatic text colour) gives kWindowTextColor.
int32_t ColorToWindows(const QColor& color);
// System colours become the matching colour of the application palette.
QColor ColorFromWindows(int32_t value);
