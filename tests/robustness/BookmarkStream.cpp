/*
 * Draws random bookmark steps, applies them to a database and predicts how many live bookmarks
 * remain. The count from LiveCountAfter feeds the following Next, and CountBookmarks reads the
 * actual number to compare it with.
 */
#include "BookmarkStream.h"

#include "database/AnchorFile.h"
#include "database/BookmarkRecords.h"

namespace {

trdb::ViewHeader StreamLook() {
    trdb::ViewHeader look;
    look.FontName = "DejaVu Sans";
    look.FontSize = 12;
    return look;
}

}  // namespace

StreamStep BookmarkStream::Next(int liveCount) {
    // The line number advances for deletes too, which keeps it unique to each step.
    StreamStep step{StreamOperation::Add, 0, nextLine_++};
    uint32_t choice = random_() % 4;
    if (choice < 2) return step;
    step.operation = choice == 2 ? StreamOperation::Replace : StreamOperation::Delete;
    // Mostly an existing bookmark; sometimes one past the last, or nothing selected.
    uint32_t pick = random_() % (static_cast<uint32_t>(liveCount) + 2);
    step.ordinal = pick == static_cast<uint32_t>(liveCount) + 1 ? UINT32_MAX : pick;
    return step;
}

int LiveCountAfter(const StreamStep& step, int liveCount) {
    bool existing = step.ordinal < static_cast<uint32_t>(liveCount);
    switch (step.operation) {
        case StreamOperation::Add: return liveCount + 1;
        // A replace that matches nothing adds a live record, whereas such a delete adds one not in
        // use, leaving the count alone.
        case StreamOperation::Replace: return existing ? liveCount : liveCount + 1;
        case StreamOperation::Delete: return existing ? liveCount - 1 : liveCount;
    }
    return liveCount;
}

uint8_t InUseWritten(const StreamStep& step) { return step.operation == StreamOperation::Delete ? 0 : 1; }

bool RunStep(const StreamStep& step, const std::string& databasePath, const std::string& book, bool keepAnchors) {
    trdb::BookRecord current{book, 1, 0};
    RecordWritten written;
    if (keepAnchors)
        written = [&](platform::File& database, int64_t offset) {
            const anchors::TextAnchor anchor{anchors::SlotOfOffset(offset), step.line, book, {}, {}, step.line, book};
            // A null anchor stands for a deleted bookmark, whose record was written with InUse 0.
            anchors::UpdateAnchorFile(database, databasePath, offset, InUseWritten(step) ? &anchor : nullptr);
        };
    if (step.operation == StreamOperation::Add)
        return AddBookmarkRecord(databasePath, current, step.line, StreamLook(), written) == RecordOutcome::Done;
    return RewriteBookmarkRecord(databasePath, current, step.ordinal, InUseWritten(step), step.line, StreamLook(),
                                 written) == RecordOutcome::Done;
}

int CountBookmarks(const std::string& databasePath, const std::string& book) {
    int count = 0;
    ListBookmarkRecords(databasePath, book, [&](const trdb::BookRecord&, const std::string&) { ++count; });
    return count;
}
