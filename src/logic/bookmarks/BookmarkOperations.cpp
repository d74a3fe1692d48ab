/*
 * Passes the program's state and the window's position and look to the record operations, and
 * shows an error box when one fails. Adding and rewriting also pass KeepAnchor's callback, so the
 * anchor is updated along with the record. ListBookmarks goes the other way and sends each stored
 * line through AnchoredLines before yielding it. ListBooks yields no lines and so needs no
 * anchors.
 */
#include "logic/bookmarks/BookmarkOperations.h"

#include "core/Miscella.h"
#include "database/BookmarkRecords.h"
#include "logic/bookmarks/BookmarkAnchors.h"
#include "logic/bookmarks/RecordMessages.h"
#include "logic/bookmarks/ViewHeaderOperations.h"

void ReportRecordOutcome(RecordOutcome outcome) {
    const std::string message = RecordFailureMessage(outcome);
    // An empty message stands for success and shows nothing.
    if (!message.empty()) Miscella::ShowError(message);
}

void AddBookmark(ReaderState& state, ReaderWindow& window) {
    ReportRecordOutcome(AddBookmarkRecord(state.DatabasePath, state.CurrentBook, window.Position(),
                                          CurrentViewHeader(window), KeepAnchor(state, window.TextViewer())));
}

void RewriteBookmark(ReaderState& state, ReaderWindow& window, uint32_t ordinal, uint8_t inUse) {
    ReportRecordOutcome(RewriteBookmarkRecord(state.DatabasePath, state.CurrentBook, ordinal, inUse, window.Position(),
                                              CurrentViewHeader(window), KeepAnchor(state, window.TextViewer())));
}

void ListBookmarks(
    const ReaderState& state, const BookViewer& viewer,
    const std::function<void(int32_t line, const std::string& fileName, const std::string& path)>& yield) {
    // Built once before the listing, so the anchor file is not read again for each record.
    const AnchoredLines lines(state, viewer);
    ReportRecordOutcome(
        ListBookmarkRecordsAt(state.DatabasePath, state.CurrentBook.FileName,
                              [&](const trdb::BookRecord& record, const std::string& path, int64_t offset) {
                                  // The offset identifies the record's slot, by which LineOf finds
                                  // its anchor.
                                  yield(lines.LineOf(record, offset), record.FileName, path);
                              }));
}

void ListBooks(const ReaderState& state,
               const std::function<void(const std::string& fileName, const std::string& path)>& yield) {
    ReportRecordOutcome(ListBookRecords(state.DatabasePath, yield));
}
