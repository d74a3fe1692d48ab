#pragma once
// The colour the automatic (window-text) colour is drawn in on a background chosen apart
// from the palette: the palette's colour when it reads well there, else black or white.

#include <QColor>

// The least contrast ratio at which text counts as readable (that of WCAG's level AA).
constexpr double kReadableContrast = 4.5;

// The contrast ratio of two colours, from 1 (the same) to 21 (black and white), by their
// relative luminance in sRGB.
double ContrastRatio(const QColor& one, const QColor& other);
// system when its contrast against background is at least kReadableContrast, else
// whichever of black and white contrasts more with background.
QColor ReadableTextColor(const QColor& system, const QColor& background);
