#pragma once
// The record operations on a database file, byte level: each opens the file named by
// databasePath exclusively, scans or writes whole records, closes the file before it
// returns and returns what happened; the window logic tells the user.
//
// Names are compared as they read (UTF-8, or Windows-1251 converted to UTF-8: the layout's
// rule, applied to the stored names and to the book's own), so that the records of a book
// written in Windows-1251 and in UTF-8 belong to the same book. A book whose name takes
// more bytes of UTF-8 than a field holds also owns the records that earlier versions
// stored under the first 222 bytes of that UTF-8. Where names are compared ignoring case,
// a record whose name, exactly as stored, leads to an existing file other than the book's
// is that file's record, not the book's.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "database/TrdbLayout.h"
#include "platform/File.h"

// What a record operation came to. Done also where the operation did nothing (a list of a
// file that cannot be opened, a writer without a book).
enum class RecordOutcome {
    Done,
    ReadFailed,   // a read of the scan failed; nothing was written
    WriteFailed,  // not written: the file is byte for byte as it was (or could not be opened nor created)
    NotRestored,  // not written, and the bytes it had before could not all be put back
};

// The resume line of a book, on a handle opened by the caller: the first complete live
// record whose name reads as exactly currentBook.FileName (letter case included) gives
// currentBook its InUse and Line, and recordOffset, when given, its offset. The book keeps
// its FileName, the path it was opened by.
RecordOutcome LookUpResumeLine(platform::File& database, trdb::BookRecord& currentBook,
                               int64_t* recordOffset = nullptr);

// Called after a record operation wrote a record at offset, while the database is still
// held exclusively: the place to update what is kept beside the record.
using RecordWritten = std::function<void(platform::File& database, int64_t offset)>;

// Stores currentBook (InUse 1, Line readingPosition) into the first free slot or appends
// it. A file shorter than a header gets currentView at offset 0 first. Both writers do
// nothing at all while currentBook has no FileName. Both call written after a write that
// landed.
RecordOutcome AddBookmarkRecord(const std::string& databasePath, trdb::BookRecord& currentBook, int32_t readingPosition,
                                const trdb::ViewHeader& currentView, const RecordWritten& written = {});
// Writes currentBook (InUse inUse, Line readingPosition) over the book's live bookmark
// number ordinal (names compared ignoring case), or appends it when there is none.
RecordOutcome RewriteBookmarkRecord(const std::string& databasePath, trdb::BookRecord& currentBook, uint32_t ordinal,
                                    uint8_t inUse, int32_t readingPosition, const trdb::ViewHeader& currentView,
                                    const RecordWritten& written = {});
// Yields the live records of a book (names compared ignoring case), in file order, each
// with the path of its file (BookPathOf); the second form with the record's offset too.
RecordOutcome ListBookmarkRecords(
    const std::string& databasePath, const std::string& bookName,
    const std::function<void(const trdb::BookRecord& record, const std::string& path)>& yield);
RecordOutcome ListBookmarkRecordsAt(
    const std::string& databasePath, const std::string& bookName,
    const std::function<void(const trdb::BookRecord& record, const std::string& path, int64_t offset)>& yield);
// Yields each book that has a live record once: the name of its first live record, as it
// reads, and the path of that record's file (BookPathOf).
RecordOutcome ListBookRecords(const std::string& databasePath,
                              const std::function<void(const std::string& name, const std::string& path)>& yield);

// The file that a stored name stands for. A name stored as UTF-8 is its path. A name in
// Windows-1251 is the path of its UTF-8 text, unless a file is named by the stored bytes
// themselves (a book whose name on this system is Windows-1251 bytes): then that file.
std::string BookPathOf(std::string_view storedName);
