#pragma once
// Moving through the book: the scroll bar is the reading position.

#include <cstdint>

// Moves the reading position to line (the bookmarks dialog's jump).
void ScrollViewerTo(int32_t line);
