#include "logic/bookmarks/BookmarkOperations.h"

#include "database/BookmarkRecords.h"
#include "logic/bookmarks/ViewHeaderOperations.h"

void AddBookmark(ReaderState& state, ReaderWindow& window) {
    AddBookmarkRecord(state.DatabasePath, state.CurrentBook, window.Position(), CurrentViewHeader(window));
}

void RewriteBookmark(ReaderState& state, ReaderWindow& window, uint32_t ordinal, uint8_t inUse) {
    RewriteBookmarkRecord(state.DatabasePath, state.CurrentBook, ordinal, inUse, window.Position(),
                          CurrentViewHeader(window));
}

void ListBookmarks(
    const ReaderState& state,
    const std::function<void(int32_t line, const std::string& fileName, const std::string& path)>& yield) {
    ListBookmarkRecords(
        state.DatabasePath, state.CurrentBook.FileName,
        [&](const trdb::BookRecord& record, const std::string& path) { yield(record.Line, record.FileName, path); });
}

void ListBooks(const ReaderState& state,
               const std::function<void(const std::string& fileName, const std::string& path)>& yield) {
    ListBookRecords(state.DatabasePath, yield);
}
