#pragma once
// A stream of random bookmark operations on one book (add, replace, delete by ordinal,
// with a fixed seed) through the real record operations, and the number of live bookmarks
// the book must have after each one that succeeded. The count follows from the
// operations alone: only this stream writes the book's live records.

#include <cstdint>
#include <random>
#include <string>

enum class StreamOperation { Add, Replace, Delete };

struct StreamStep {
    StreamOperation operation;
    uint32_t ordinal;  // of Replace and Delete: may be beyond the bookmarks (an append) or -1
    int32_t line;      // the reading position written, unique to the step
};

class BookmarkStream {
public:
    // Lines are firstLine, firstLine + 1, ...
    BookmarkStream(uint32_t seed, int32_t firstLine) : random_(seed), nextLine_(firstLine) {}

    // The next step for a book that has liveCount bookmarks.
    StreamStep Next(int liveCount);

private:
    std::mt19937 random_;
    int32_t nextLine_;
};

// The book's live bookmarks after step succeeded on liveCount.
int LiveCountAfter(const StreamStep& step, int liveCount);
// What a step writes into InUse.
uint8_t InUseWritten(const StreamStep& step);

// Runs the step on the database for the book; true when it succeeded (its outcome Done).
// With keepAnchors each record written also gets its anchor in the companion file, as the
// window logic keeps it (the line as position, the book's name as fingerprint), and a
// deleted one loses it.
bool RunStep(const StreamStep& step, const std::string& databasePath, const std::string& book,
             bool keepAnchors = false);

// The live bookmarks of the book in the database, counted by the real list operation.
int CountBookmarks(const std::string& databasePath, const std::string& book);
