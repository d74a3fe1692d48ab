#include "database/BookmarkRecords.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "core/Miscella.h"
#include "database/DatabaseFile.h"
#include "database/RecordScan.h"
#include "platform/FileIdentity.h"
#include "platform/RegularFile.h"
#include "platform/TextCase.h"
#include "platform/Utf8.h"
#include "platform/Windows1251.h"

namespace {

// The names, as they read, that the records of a book are stored under: its own, and for a
// name of more UTF-8 bytes than a field holds also the start of it that earlier versions
// stored, cut at that many bytes of UTF-8.
std::vector<std::string> StoredNamesOf(const std::string& fileName) {
    std::vector<std::string> names{platform::Utf8OrWindows1251(fileName)};
    if (platform::IsValidUtf8(fileName) && fileName.size() > static_cast<size_t>(trdb::kFileNameCapacity))
        names.push_back(Miscella::CutToBytes(fileName, trdb::kFileNameCapacity));
    return names;
}

std::vector<std::string> UpperCaseNamesOf(const std::string& fileName) {
    std::vector<std::string> names = StoredNamesOf(fileName);
    for (std::string& name : names) name = platform::UpperCaseText(name);
    return names;
}

// The live records of one book: those whose names match one of the book's ignoring case,
// except a record whose name, exactly as stored, leads to an existing file other than the
// book's: two files whose names differ only in letter case keep their own bookmarks.
class BookMatch {
public:
    // The book's names upper-cased, and the path of its file.
    BookMatch(std::vector<std::string> upperNames, std::string path)
        : upperNames_(std::move(upperNames)), path_(std::move(path)) {}

    bool Matches(const trdb::RecordBytes& record) {
        if (trdb::RecordInUse(record) == 0) return false;
        const std::string_view stored = trdb::RecordFileName(record);
        return std::any_of(upperNames_.begin(), upperNames_.end(),
                           [&](const std::string& upper) { return platform::UpperCaseDecodedEquals(stored, upper); }) &&
               !NamesAnotherFile(stored);
    }

private:
    // Looked up once per stored name and scan.
    bool NamesAnotherFile(std::string_view stored) {
        const auto known = verdicts_.find(stored);
        if (known != verdicts_.end()) return known->second;
        const std::string path = BookPathOf(stored);
        bool another = false;
        if (path != path_) {
            if (const std::optional<platform::FileIdentity> file = platform::IdentityOf(path)) {
                if (!bookFile_) bookFile_ = platform::IdentityOf(path_);
                another = !*bookFile_ || **bookFile_ != *file;
            }
        }
        verdicts_.emplace(std::string(stored), another);
        return another;
    }

    std::vector<std::string> upperNames_;
    std::string path_;
    std::optional<std::optional<platform::FileIdentity>> bookFile_;  // looked up when first needed
    std::map<std::string, bool, std::less<>> verdicts_;
};

RecordOutcome OutcomeOf(trdb::WriteOutcome written) {
    switch (written) {
        case trdb::WriteOutcome::Written: return RecordOutcome::Done;
        case trdb::WriteOutcome::Failed: return RecordOutcome::WriteFailed;
        case trdb::WriteOutcome::NotRestored: return RecordOutcome::NotRestored;
    }
    return RecordOutcome::WriteFailed;
}

RecordOutcome OutcomeOf(const trdb::ScanResult& scan) {
    return scan.end == trdb::ScanEnd::ReadFailed ? RecordOutcome::ReadFailed : RecordOutcome::Done;
}

// Writes the record at offset; written is called once it landed.
RecordOutcome WriteAt(platform::File& database, int64_t offset, const trdb::BookRecord& record,
                      const trdb::ViewHeader& currentView, const RecordWritten& written) {
    const RecordOutcome outcome = OutcomeOf(trdb::WriteRecord(database, offset, record, currentView));
    if (outcome == RecordOutcome::Done && written) written(database, offset);
    return outcome;
}

// Writes the record where the scan ended (the record it stopped at, or the end of the file);
// nothing after a failed read.
RecordOutcome WriteWhereScanEnded(platform::File& database, const trdb::ScanResult& scan,
                                  const trdb::BookRecord& record, const trdb::ViewHeader& currentView,
                                  const RecordWritten& written) {
    if (scan.end == trdb::ScanEnd::ReadFailed) return RecordOutcome::ReadFailed;
    return WriteAt(database, scan.offset, record, currentView, written);
}

}  // namespace

std::string BookPathOf(std::string_view storedName) {
    std::string stored(storedName);
    if (platform::IsValidUtf8(stored) || platform::PathExists(stored)) return stored;
    return platform::Windows1251ToUtf8(stored);
}

RecordOutcome LookUpResumeLine(platform::File& database, trdb::BookRecord& currentBook, int64_t* recordOffset) {
    const std::vector<std::string> bookNames = StoredNamesOf(currentBook.FileName);
    trdb::ScanResult scan = trdb::ScanRecordBytes(database, [&](const trdb::RecordBytes& bytes, int64_t offset) {
        if (trdb::RecordInUse(bytes) == 0) return false;
        const std::string_view stored = trdb::RecordFileName(bytes);
        if (std::none_of(bookNames.begin(), bookNames.end(),
                         [&](const std::string& name) { return platform::Utf8OrWindows1251Equals(stored, name); }))
            return false;
        const trdb::BookRecord record = trdb::DecodeBookRecord(bytes);
        currentBook.InUse = record.InUse;
        currentBook.Line = record.Line;
        if (recordOffset) *recordOffset = offset;
        return true;
    });
    return OutcomeOf(scan);
}

RecordOutcome AddBookmarkRecord(const std::string& databasePath, trdb::BookRecord& currentBook, int32_t readingPosition,
                                const trdb::ViewHeader& currentView, const RecordWritten& written) {
    // No book open: a record without a name belongs to none.
    if (currentBook.FileName.empty()) return RecordOutcome::Done;
    platform::File database;
    bool opened = trdb::OpenDatabase(database, databasePath, platform::FileAccess::ReadWrite);
    currentBook.InUse = 1;
    currentBook.Line = readingPosition;
    if (opened) {
        trdb::ScanResult scan = trdb::ScanRecordBytes(
            database, [](const trdb::RecordBytes& record, int64_t) { return trdb::RecordInUse(record) == 0; });
        return WriteWhereScanEnded(database, scan, currentBook, currentView, written);
    }
    if (!database.CreateNew(databasePath)) return RecordOutcome::WriteFailed;
    // The new file gets the header, then the record behind it.
    return WriteAt(database, trdb::kRecordsOffset, currentBook, currentView, written);
}

RecordOutcome RewriteBookmarkRecord(const std::string& databasePath, trdb::BookRecord& currentBook, uint32_t ordinal,
                                    uint8_t inUse, int32_t readingPosition, const trdb::ViewHeader& currentView,
                                    const RecordWritten& written) {
    if (currentBook.FileName.empty()) return RecordOutcome::Done;
    platform::File database;
    if (!trdb::OpenOrCreate(database, databasePath)) return RecordOutcome::WriteFailed;
    currentBook.InUse = inUse;
    currentBook.Line = readingPosition;
    uint32_t counter = 0;
    BookMatch book(UpperCaseNamesOf(currentBook.FileName), currentBook.FileName);
    trdb::ScanResult scan = trdb::ScanRecordBytes(database, [&](const trdb::RecordBytes& record, int64_t) {
        if (!book.Matches(record)) return false;
        if (counter == ordinal) return true;
        ++counter;
        return false;
    });
    return WriteWhereScanEnded(database, scan, currentBook, currentView, written);
}

RecordOutcome ListBookmarkRecords(
    const std::string& databasePath, const std::string& bookName,
    const std::function<void(const trdb::BookRecord& record, const std::string& path)>& yield) {
    return ListBookmarkRecordsAt(
        databasePath, bookName,
        [&](const trdb::BookRecord& record, const std::string& path, int64_t) { yield(record, path); });
}

RecordOutcome ListBookmarkRecordsAt(
    const std::string& databasePath, const std::string& bookName,
    const std::function<void(const trdb::BookRecord& record, const std::string& path, int64_t offset)>& yield) {
    platform::File database;
    if (!trdb::OpenDatabase(database, databasePath, platform::FileAccess::ReadOnly)) return RecordOutcome::Done;
    BookMatch book(UpperCaseNamesOf(bookName), bookName);
    // The records of a book are mostly stored alike: the path of the last stored name is kept.
    std::optional<std::string> lastStored;
    std::string lastPath;
    trdb::ScanResult scan = trdb::ScanRecordBytes(database, [&](const trdb::RecordBytes& record, int64_t offset) {
        if (!book.Matches(record)) return false;
        if (!lastStored || trdb::RecordFileName(record) != *lastStored) {
            lastStored = std::string(trdb::RecordFileName(record));
            lastPath = BookPathOf(*lastStored);
        }
        yield(trdb::DecodeBookRecord(record), lastPath, offset);
        return false;
    });
    return OutcomeOf(scan);
}

RecordOutcome ListBookRecords(const std::string& databasePath,
                              const std::function<void(const std::string& name, const std::string& path)>& yield) {
    platform::File database;
    if (!trdb::OpenDatabase(database, databasePath, platform::FileAccess::ReadOnly)) return RecordOutcome::Done;
    std::vector<BookMatch> yielded;
    trdb::ScanResult scan = trdb::ScanRecordBytes(database, [&](const trdb::RecordBytes& record, int64_t) {
        if (trdb::RecordInUse(record) == 0) return false;
        for (BookMatch& book : yielded)
            if (book.Matches(record)) return false;
        const std::string name = trdb::DecodeBookRecord(record).FileName;
        const std::string path = BookPathOf(trdb::RecordFileName(record));
        yielded.emplace_back(std::vector<std::string>{platform::UpperCaseText(name)}, path);
        yield(name, path);
        return false;
    });
    return OutcomeOf(scan);
}
