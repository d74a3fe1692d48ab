#pragma once
// The text anchors of the open book's bookmarks: taken whenever a record is written with a
// line, and turned back into lines of the current layout wherever a bookmark's line is
// used. An anchor counts only for its own record (same slot, name and line as written) in
// the same book; in the layout it was taken in the record's own line stands.

#include <cstdint>
#include <vector>

#include "database/AnchorFile.h"
#include "database/BookmarkRecords.h"
#include "logic/ReaderState.h"

class BookViewer;

// How many characters of the text at an anchor are kept to find it again.
constexpr int32_t kFingerprintLength = 32;

// The layout the viewer's lines are broken in now.
anchors::AnchorLayout LayoutOf(const BookViewer& viewer);

// After a record of the open book was written: keeps the anchor of its line, or drops the
// record's anchor when it was freed or the line is not one of the book's.
RecordWritten KeepAnchor(const ReaderState& state, const BookViewer& viewer);

// The lines of the open book's records at the viewer's current layout.
class AnchoredLines {
public:
    AnchoredLines(const ReaderState& state, const BookViewer& viewer);
    // The line of the record at offset: the line that now holds its anchored text, or
    // its own Line.
    int32_t LineOf(const trdb::BookRecord& record, int64_t offset) const;

private:
    const BookViewer& viewer_;
    std::vector<anchors::TextAnchor> anchors_;  // of the open book, in this layout or another
    anchors::AnchorLayout layout_;
};
