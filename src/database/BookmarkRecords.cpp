#include "database/BookmarkRecords.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/Miscella.h"
#include "database/DatabaseFile.h"
#include "database/RecordScan.h"
#include "platform/RegularFile.h"
#include "platform/TextCase.h"
#include "platform/Utf8.h"
#include "platform/Windows1251.h"

namespace {

const char kReadFailure[] = "Сбой чтения файла данных";
const char kWriteFailure[] = "Сбой записи в файл данных";
const char kWriteNotTakenBack[] =
    "Сбой записи в файл данных\nПрежнее содержимое файла вернуть не удалось: закладки в нём могут быть повреждены.";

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

// A live record whose name matches one of the book's, given upper-cased once per scan.
bool IsBookmarkOf(const trdb::RecordBytes& record, const std::vector<std::string>& upperBookNames) {
    if (trdb::RecordInUse(record) == 0) return false;
    for (const std::string& upper : upperBookNames)
        if (platform::UpperCaseDecodedEquals(trdb::RecordFileName(record), upper)) return true;
    return false;
}

void ReportWrite(trdb::WriteOutcome outcome) {
    if (outcome == trdb::WriteOutcome::Failed) Miscella::ShowError(kWriteFailure);
    if (outcome == trdb::WriteOutcome::NotRestored) Miscella::ShowError(kWriteNotTakenBack);
}

// Writes the record where the scan ended (the record it stopped at, or the end of the file),
// with the messages of a failed read or write.
void WriteAt(platform::File& database, int64_t offset, const trdb::BookRecord& record,
             const trdb::ViewHeader& currentView, const RecordWritten& written) {
    const trdb::WriteOutcome outcome = trdb::WriteRecord(database, offset, record, currentView);
    ReportWrite(outcome);
    if (outcome == trdb::WriteOutcome::Written && written) written(database, offset);
}

void WriteWhereScanEnded(platform::File& database, const trdb::ScanResult& scan, const trdb::BookRecord& record,
                         const trdb::ViewHeader& currentView, const RecordWritten& written) {
    if (scan.end == trdb::ScanEnd::ReadFailed) {
        Miscella::ShowError(kReadFailure);
        return;
    }
    WriteAt(database, scan.offset, record, currentView, written);
}

}  // namespace

std::string BookPathOf(std::string_view storedName) {
    std::string stored(storedName);
    if (platform::IsValidUtf8(stored) || platform::PathExists(stored)) return stored;
    return platform::Windows1251ToUtf8(stored);
}

void LookUpResumeLine(platform::File& database, trdb::BookRecord& currentBook, int64_t* recordOffset) {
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
    if (scan.end == trdb::ScanEnd::ReadFailed) Miscella::ShowError(kReadFailure);
}

void AddBookmarkRecord(const std::string& databasePath, trdb::BookRecord& currentBook, int32_t readingPosition,
                       const trdb::ViewHeader& currentView, const RecordWritten& written) {
    if (currentBook.FileName.empty()) return;  // no book open: a record without a name belongs to none
    platform::File database;
    bool opened = trdb::OpenDatabase(database, databasePath, platform::FileAccess::ReadWrite);
    currentBook.InUse = 1;
    currentBook.Line = readingPosition;
    if (opened) {
        trdb::ScanResult scan = trdb::ScanRecordBytes(
            database, [](const trdb::RecordBytes& record, int64_t) { return trdb::RecordInUse(record) == 0; });
        WriteWhereScanEnded(database, scan, currentBook, currentView, written);
    } else if (database.CreateNew(databasePath)) {
        // The new file gets the header, then the record behind it.
        WriteAt(database, trdb::kRecordsOffset, currentBook, currentView, written);
    } else {
        Miscella::ShowError(kWriteFailure);
    }
}

void RewriteBookmarkRecord(const std::string& databasePath, trdb::BookRecord& currentBook, uint32_t ordinal,
                           uint8_t inUse, int32_t readingPosition, const trdb::ViewHeader& currentView,
                           const RecordWritten& written) {
    if (currentBook.FileName.empty()) return;
    platform::File database;
    if (!trdb::OpenOrCreate(database, databasePath)) {
        Miscella::ShowError(kWriteFailure);
        return;
    }
    currentBook.InUse = inUse;
    currentBook.Line = readingPosition;
    uint32_t counter = 0;
    const std::vector<std::string> upperBookNames = UpperCaseNamesOf(currentBook.FileName);
    trdb::ScanResult scan = trdb::ScanRecordBytes(database, [&](const trdb::RecordBytes& record, int64_t) {
        if (!IsBookmarkOf(record, upperBookNames)) return false;
        if (counter == ordinal) return true;
        ++counter;
        return false;
    });
    WriteWhereScanEnded(database, scan, currentBook, currentView, written);
}

void ListBookmarkRecords(const std::string& databasePath, const std::string& bookName,
                         const std::function<void(const trdb::BookRecord& record, const std::string& path)>& yield) {
    ListBookmarkRecordsAt(
        databasePath, bookName,
        [&](const trdb::BookRecord& record, const std::string& path, int64_t) { yield(record, path); });
}

void ListBookmarkRecordsAt(
    const std::string& databasePath, const std::string& bookName,
    const std::function<void(const trdb::BookRecord& record, const std::string& path, int64_t offset)>& yield) {
    platform::File database;
    if (!trdb::OpenDatabase(database, databasePath, platform::FileAccess::ReadOnly)) return;
    const std::vector<std::string> upperBookNames = UpperCaseNamesOf(bookName);
    // The records of a book are mostly stored alike: the path of the last stored name is kept.
    std::optional<std::string> lastStored;
    std::string lastPath;
    trdb::ScanResult scan = trdb::ScanRecordBytes(database, [&](const trdb::RecordBytes& record, int64_t offset) {
        if (!IsBookmarkOf(record, upperBookNames)) return false;
        if (!lastStored || trdb::RecordFileName(record) != *lastStored) {
            lastStored = std::string(trdb::RecordFileName(record));
            lastPath = BookPathOf(*lastStored);
        }
        yield(trdb::DecodeBookRecord(record), lastPath, offset);
        return false;
    });
    if (scan.end == trdb::ScanEnd::ReadFailed) Miscella::ShowError(kReadFailure);
}

void ListBookRecords(const std::string& databasePath,
                     const std::function<void(const std::string& name, const std::string& path)>& yield) {
    platform::File database;
    if (!trdb::OpenDatabase(database, databasePath, platform::FileAccess::ReadOnly)) return;
    std::vector<std::string> yieldedUpper;
    trdb::ScanResult scan = trdb::ScanRecordBytes(database, [&](const trdb::RecordBytes& record, int64_t) {
        if (trdb::RecordInUse(record) == 0) return false;
        const std::string_view stored = trdb::RecordFileName(record);
        for (const std::string& yielded : yieldedUpper)
            if (platform::UpperCaseDecodedEquals(stored, yielded)) return false;
        const std::string name = trdb::DecodeBookRecord(record).FileName;
        yieldedUpper.push_back(platform::UpperCaseText(name));
        yield(name, BookPathOf(stored));
        return false;
    });
    if (scan.end == trdb::ScanEnd::ReadFailed) Miscella::ShowError(kReadFailure);
}
