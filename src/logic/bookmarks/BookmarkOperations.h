#pragma once
// The bookmark operations of the open book on the database in use: they take the open
// book (CurrentBook), the reading position (the position bar) and the look (for a new
// file's header) and hand them to the record operations.

#include <cstdint>
#include <functional>
#include <string>

#include "database/BookmarkRecords.h"
#include "logic/ReaderState.h"
#include "logic/ReaderWindow.h"

class BookViewer;

// Shows the message of a record operation that failed (through the error box).
void ReportRecordOutcome(RecordOutcome outcome);

void AddBookmark(ReaderState& state, ReaderWindow& window);
void RewriteBookmark(ReaderState& state, ReaderWindow& window, uint32_t ordinal, uint8_t inUse);
// Yields (line, FileName) of each bookmark of the open book, in file order, the name as it
// reads (UTF-8) and beside it the path of its file, as bytes to open. The line is the one
// that holds the bookmark's text in the viewer's layout now (BookmarkAnchors.h).
void ListBookmarks(
    const ReaderState& state, const BookViewer& viewer,
    const std::function<void(int32_t line, const std::string& fileName, const std::string& path)>& yield);
// Yields each book that has bookmarks, once: its name as it reads and the path of its file.
void ListBooks(const ReaderState& state,
               const std::function<void(const std::string& fileName, const std::string& path)>& yield);
