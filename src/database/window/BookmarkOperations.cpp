/*
 * Carries bookmark commands from the window to the record functions. Each call takes the path and
 * any book from the shared state, adds the scroll position and current look when writing, and
 * passes the outcome to one reporter. App must exist before a bookmark is added or rewritten.
 */
#include "database/window/BookmarkOperations.h"

#include "core/Miscella.h"
#include "database/BookmarkRecords.h"
#include "database/DatabaseState.h"
#include "database/window/RecordMessages.h"
#include "database/window/ViewHeaderOperations.h"
#include "ui/MainWindow.h"

namespace {

int32_t ReadingPosition() { return App->ScView->Position(); }

void Report(RecordOutcome outcome) {
    const std::string message = RecordFailureMessage(outcome);
    // An empty message means there is nothing to tell, so no box appears.
    if (!message.empty()) Miscella::ShowError(message);
}

}  // namespace

void AddBookmark() { Report(AddBookmarkRecord(DatabasePath, CurrentBook, ReadingPosition(), CurrentViewHeader())); }

void RewriteBookmark(uint32_t ordinal, uint8_t inUse) {
    Report(RewriteBookmarkRecord(DatabasePath, CurrentBook, ordinal, inUse, ReadingPosition(), CurrentViewHeader()));
}

void ListBookmarks(
    const std::function<void(int32_t line, const std::string& fileName, const std::string& path)>& yield) {
    Report(ListBookmarkRecords(
        DatabasePath, CurrentBook.FileName,
        [&](const trdb::BookRecord& record, const std::string& path) { yield(record.Line, record.FileName, path); }));
}

void ListBooks(const std::function<void(const std::string& fileName, const std::string& path)>& yield) {
    Report(ListBookRecords(DatabasePath, yield));
}
