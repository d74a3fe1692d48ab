#pragma once
// The record operations on a database file, byte level: each opens the file named by
// databasePath exclusively, scans or writes whole records, shows its failures through
// Miscella::ShowError and closes the file before it returns.

#include <cstdint>
#include <functional>
#include <string>

#include "database/TrdbLayout.h"
#include "platform/File.h"

// The resume line of a book, on a handle opened by the caller: the first complete live
// record whose FileName equals currentBook.FileName byte for byte is copied into it.
void LookUpResumeLine(platform::File& database, trdb::BookRecord& currentBook);

// Stores currentBook (InUse 1, Line readingPosition) into the first free slot or appends
// it. A file shorter than a header gets currentView at offset 0 first. Both writers do
// nothing at all while currentBook has no FileName.
void AddBookmarkRecord(const std::string& databasePath, trdb::BookRecord& currentBook, int32_t readingPosition,
                       const trdb::ViewHeader& currentView);
// Writes currentBook (InUse inUse, Line readingPosition) over the book's live bookmark
// number ordinal (names compared ignoring case), or appends it when there is none.
void RewriteBookmarkRecord(const std::string& databasePath, trdb::BookRecord& currentBook, uint32_t ordinal,
                           uint8_t inUse, int32_t readingPosition, const trdb::ViewHeader& currentView);
// Yields the live records of a book (names compared ignoring case), in file order.
void ListBookmarkRecords(const std::string& databasePath, const std::string& bookName,
                         const std::function<void(const trdb::BookRecord&)>& yield);
// Yields each path that has a live record once, spelled as its first live record.
void ListBookRecords(const std::string& databasePath, const std::function<void(const std::string&)>& yield);

// Upper-cases a name for the case-insensitive comparisons: valid UTF-8 code point by code
// point (Unicode simple mapping), anything else byte by byte by the Windows-1251 table.
std::string UpperCaseName(const std::string& name);
