#pragma once
// Moving through the book: the position bar is the reading position.

#include <QString>
#include <cstdint>

#include "logic/ReaderWindow.h"

// Moves the reading position to line (the bookmarks dialog's jump).
void ScrollViewerTo(ReaderWindow& window, int32_t line);
// A scroll of the position bar to scrollPos, before the bar takes it: the viewer follows by
// the difference and status panel 0 shows the new position.
void FollowPositionBar(ReaderWindow& window, int32_t scrollPos);
// After the viewer laid the book out again (it already put the line holding its first
// shown character on top): the range and the panels follow, once a book is open.
void FollowRelayout(ReaderWindow& window);

// The position bar takes position, clamped into the range 0 to the viewer's last line (0 to
// 0 for a book without lines).
void SetReadingRange(ReaderWindow& window, int32_t position);
// Status panel 1 shows the viewer's line count, then panel 0 the position of the bar.
void ShowLineCountAndPosition(ReaderWindow& window);

// The find dialog's "find next": the line where the first match after (down) or before
// (up) the top line begins goes to the top, the match marked; a match may run over the
// wrap. None found, the dialog closes and a box says so.
void FindNextLine(ReaderWindow& window, const QString& text, bool down);
