#include "logic/bookmarks/BookmarkOperations.h"

#include "database/BookmarkRecords.h"
#include "logic/bookmarks/BookmarkAnchors.h"
#include "logic/bookmarks/ViewHeaderOperations.h"

void AddBookmark(ReaderState& state, ReaderWindow& window) {
    AddBookmarkRecord(state.DatabasePath, state.CurrentBook, window.Position(), CurrentViewHeader(window),
                      KeepAnchor(state, window.TextViewer()));
}

void RewriteBookmark(ReaderState& state, ReaderWindow& window, uint32_t ordinal, uint8_t inUse) {
    RewriteBookmarkRecord(state.DatabasePath, state.CurrentBook, ordinal, inUse, window.Position(),
                          CurrentViewHeader(window), KeepAnchor(state, window.TextViewer()));
}

void ListBookmarks(
    const ReaderState& state, const BookViewer& viewer,
    const std::function<void(int32_t line, const std::string& fileName, const std::string& path)>& yield) {
    const AnchoredLines lines(state, viewer);
    ListBookmarkRecordsAt(state.DatabasePath, state.CurrentBook.FileName,
                          [&](const trdb::BookRecord& record, const std::string& path, int64_t offset) {
                              yield(lines.LineOf(record, offset), record.FileName, path);
                          });
}

void ListBooks(const ReaderState& state,
               const std::function<void(const std::string& fileName, const std::string& path)>& yield) {
    ListBookRecords(state.DatabasePath, yield);
}
