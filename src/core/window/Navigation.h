#pragma once
// Moving through the book: the scroll bar is the reading position.

#include <cstdint>

// Moves the reading position to line (the bookmarks dialog's jump).
void ScrollViewerTo(int32_t line);

// ScView takes position, clamped into the range 0 to the viewer's last line (0 to 0 for a
// book without lines).
void SetReadingRange(int32_t position);
// Status panel 1 shows the viewer's line count, then panel 0 the position of ScView.
void ShowLineCountAndPosition();
