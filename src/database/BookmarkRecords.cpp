#include "database/BookmarkRecords.h"

#include <vector>

#include "core/Miscella.h"
#include "database/RecordScan.h"
#include "platform/TextCase.h"

namespace {

const char kReadFailure[] = "Сбой чтения файла данных";
const char kWriteFailure[] = "Сбой записи в файл данных";

// A live record whose name matches the book's, given upper-cased once per scan.
bool IsBookmarkOf(const trdb::RecordBytes& record, const std::string& upperBookName) {
    return trdb::RecordInUse(record) != 0 && platform::UpperCaseEquals(trdb::RecordFileName(record), upperBookName);
}

// Writes the record where the scan ended (the record it stopped at, or the end of the file),
// with the messages of a failed read or write.
void WriteWhereScanEnded(platform::File& database, const trdb::ScanResult& scan, const trdb::BookRecord& record,
                         const trdb::ViewHeader& currentView) {
    if (scan.end == trdb::ScanEnd::ReadFailed) {
        Miscella::ShowError(kReadFailure);
        return;
    }
    if (!trdb::WriteRecord(database, scan.offset, record, currentView)) Miscella::ShowError(kWriteFailure);
}

}  // namespace

std::string UpperCaseName(const std::string& name) { return platform::UpperCaseText(name); }

void LookUpResumeLine(platform::File& database, trdb::BookRecord& currentBook) {
    trdb::ScanResult scan = trdb::ScanRecords(database, [&](const trdb::BookRecord& record, int64_t) {
        if (record.InUse == 0 || record.FileName != currentBook.FileName) return false;
        currentBook = record;
        return true;
    });
    if (scan.end == trdb::ScanEnd::ReadFailed) Miscella::ShowError(kReadFailure);
}

void AddBookmarkRecord(const std::string& databasePath, trdb::BookRecord& currentBook, int32_t readingPosition,
                       const trdb::ViewHeader& currentView) {
    if (currentBook.FileName.empty()) return;  // no book open: a record without a name belongs to none
    platform::File database;
    bool opened = database.OpenExisting(databasePath, platform::FileAccess::ReadWrite);
    currentBook.InUse = 1;
    currentBook.Line = readingPosition;
    if (opened) {
        trdb::ScanResult scan = trdb::ScanRecordBytes(
            database, [](const trdb::RecordBytes& record, int64_t) { return trdb::RecordInUse(record) == 0; });
        WriteWhereScanEnded(database, scan, currentBook, currentView);
    } else if (database.CreateNew(databasePath)) {
        // The new file gets the header, then the record behind it.
        if (!trdb::WriteRecord(database, trdb::kRecordsOffset, currentBook, currentView))
            Miscella::ShowError(kWriteFailure);
    } else {
        Miscella::ShowError(kWriteFailure);
    }
}

void RewriteBookmarkRecord(const std::string& databasePath, trdb::BookRecord& currentBook, uint32_t ordinal,
                           uint8_t inUse, int32_t readingPosition, const trdb::ViewHeader& currentView) {
    if (currentBook.FileName.empty()) return;
    platform::File database;
    if (!trdb::OpenOrCreate(database, databasePath)) {
        Miscella::ShowError(kWriteFailure);
        return;
    }
    currentBook.InUse = inUse;
    currentBook.Line = readingPosition;
    uint32_t counter = 0;
    const std::string upperBookName = UpperCaseName(currentBook.FileName);
    trdb::ScanResult scan = trdb::ScanRecordBytes(database, [&](const trdb::RecordBytes& record, int64_t) {
        if (!IsBookmarkOf(record, upperBookName)) return false;
        if (counter == ordinal) return true;
        ++counter;
        return false;
    });
    WriteWhereScanEnded(database, scan, currentBook, currentView);
}

void ListBookmarkRecords(const std::string& databasePath, const std::string& bookName,
                         const std::function<void(const trdb::BookRecord&)>& yield) {
    platform::File database;
    if (!database.OpenExisting(databasePath, platform::FileAccess::ReadOnly)) return;
    const std::string upperBookName = UpperCaseName(bookName);
    trdb::ScanResult scan = trdb::ScanRecordBytes(database, [&](const trdb::RecordBytes& record, int64_t) {
        if (IsBookmarkOf(record, upperBookName)) yield(trdb::DecodeBookRecord(record));
        return false;
    });
    if (scan.end == trdb::ScanEnd::ReadFailed) Miscella::ShowError(kReadFailure);
}

void ListBookRecords(const std::string& databasePath, const std::function<void(const std::string&)>& yield) {
    platform::File database;
    if (!database.OpenExisting(databasePath, platform::FileAccess::ReadOnly)) return;
    std::vector<std::string> yieldedUpper;
    trdb::ScanResult scan = trdb::ScanRecords(database, [&](const trdb::BookRecord& record, int64_t) {
        std::string upper = UpperCaseName(record.FileName);
        for (const std::string& yielded : yieldedUpper)
            if (yielded == upper) return false;
        if (record.InUse != 0) {
            yieldedUpper.push_back(upper);
            yield(record.FileName);
        }
        return false;
    });
    if (scan.end == trdb::ScanEnd::ReadFailed) Miscella::ShowError(kReadFailure);
}
