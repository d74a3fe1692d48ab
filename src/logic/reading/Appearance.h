#pragma once
// Text appearance: the viewer's background colour, its font through the font dialog, and
// the font size steps of two points.

#include <QFont>
#include <cstdint>

#include "logic/ReaderWindow.h"

// The colour dialog, started from the viewer's background; the chosen colour applied.
void ChooseBackground(ReaderWindow& window);
// The font dialog, started from the viewer's font and colour; the chosen ones applied, with
// the controls locked while the dialog is open and the busy caption while the book is laid
// out again.
void ChooseTextFont(ReaderWindow& window);
// The viewer's font size by step points; a size below 1 point is not taken.
void StepFontSize(ReaderWindow& window, int step);
constexpr int kFontSizeStep = 2;

// The font's size in whole points, also for a font sized in pixels.
int32_t PointSize(const QFont& font);
