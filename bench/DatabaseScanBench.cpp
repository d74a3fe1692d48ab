// The record operations that scan the whole bookmark database, ListBookmarkRecords and
// AddBookmarkRecord, on a database of 100,000 records, against the same scan reading one
// 228-byte record per read, in the same run. Prints the medians and their ratios.
//   bench_database_scan DIRECTORY [RUNS]

#include "database/BookmarkRecords.h"
#include "database/RecordScan.h"
#include "platform/TextCase.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>
#include "Timing.h"

namespace {

constexpr int kRecordCount = 100000;
constexpr int kDefaultRuns = 7;
// One book in this many records has bookmarks of the listed book.
constexpr int kListedEvery = 1000;
const std::string kListedBook = "/home/reader/Книги/Толстой/Война и мир.txt";

// Live records of many books, every kListedEvery-th of the listed book: no free slot, so
// an added bookmark is appended behind all of them. The names as this version writes them
// (Windows-1251), or as earlier versions did (UTF-8).
void WriteDatabase(const std::string& path, bool asEarlierVersions) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    const trdb::HeaderBytes header = trdb::EncodeViewHeader(trdb::ViewHeader{});
    file.write(reinterpret_cast<const char*>(header.data()), header.size());
    for (int i = 0; i < kRecordCount; ++i) {
        trdb::BookRecord record;
        record.FileName = i % kListedEvery == 0 ? kListedBook
                                                : "/home/reader/Книги/Автор " + std::to_string(i % 977) + "/Книга " +
                                                      std::to_string(i) + ".txt";
        record.InUse = 1;
        record.Line = i;
        trdb::RecordBytes bytes = trdb::EncodeBookRecord(record);
        if (asEarlierVersions) {
            bytes[0] = static_cast<uint8_t>(record.FileName.size());
            std::copy(record.FileName.begin(), record.FileName.end(), bytes.begin() + 1);
        }
        file.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
}

// The scan as it reads record by record: one read of 228 bytes each, a short piece passed
// over, the same visitor.
trdb::ScanResult ScanRecordByRecord(platform::File& database, const trdb::RecordVisitor& visit) {
    if (!database.SeekTo(trdb::kRecordsOffset)) return {trdb::ScanEnd::ReadFailed, trdb::kRecordsOffset};
    int64_t offset = trdb::kRecordsOffset;
    trdb::RecordBytes bytes{};
    for (;;) {
        const int64_t count = database.Read(bytes.data(), bytes.size());
        if (count < 0) return {trdb::ScanEnd::ReadFailed, offset};
        if (count == 0) return {trdb::ScanEnd::EndOfFile, offset};
        if (count < trdb::kRecordSize) continue;
        if (visit(trdb::DecodeBookRecord(bytes), offset)) return {trdb::ScanEnd::Stopped, offset};
        offset += trdb::kRecordSize;
    }
}

// What ListBookmarkRecords and AddBookmarkRecord do, over the record-by-record scan.
int ListRecordByRecord(const std::string& path) {
    platform::File database;
    database.OpenExisting(path, platform::FileAccess::ReadOnly);
    int listed = 0;
    ScanRecordByRecord(database, [&](const trdb::BookRecord& record, int64_t) {
        if (platform::EqualIgnoringCase(record.FileName, kListedBook) && record.InUse != 0) ++listed;
        return false;
    });
    return listed;
}

void AddRecordByRecord(const std::string& path, const trdb::BookRecord& book) {
    platform::File database;
    database.OpenExisting(path, platform::FileAccess::ReadWrite);
    const trdb::ScanResult scan =
        ScanRecordByRecord(database, [](const trdb::BookRecord& record, int64_t) { return record.InUse == 0; });
    trdb::WriteRecord(database, scan.offset, book, trdb::ViewHeader{});
}

void CutBackToRecords(const std::string& path) {
    platform::File database;
    database.OpenExisting(path, platform::FileAccess::ReadWrite);
    database.Resize(trdb::kRecordsOffset + int64_t{trdb::kRecordSize} * kRecordCount);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY [RUNS]\n", argv[0]);
        return 2;
    }
    const std::string path = std::string(argv[1]) + "/bench.trdb";
    const int runs = argc > 2 ? std::max(std::atoi(argv[2]), 1) : kDefaultRuns;
    for (const bool asEarlierVersions : {false, true}) {
        WriteDatabase(path, asEarlierVersions);
        std::printf("database: %d records, names in %s, median of %d runs\n", kRecordCount,
                    asEarlierVersions ? "UTF-8 (earlier versions)" : "Windows-1251", runs);

        int listed = 0;
        const double list = MedianMilliseconds(runs, [&] {
            listed = 0;
            ListBookmarkRecords(path, kListedBook, [&](const trdb::BookRecord&, const std::string&) { ++listed; });
        });
        int listedBaseline = 0;
        const double listBaseline = MedianMilliseconds(runs, [&] { listedBaseline = ListRecordByRecord(path); });
        std::printf(
            "ListBookmarks: %8.2f ms (%d listed)   record by record %8.2f ms (%d listed)   ratio %.2f   target 0.20\n",
            list, listed, listBaseline, listedBaseline, list / listBaseline);

        trdb::BookRecord book;
        book.FileName = kListedBook;
        const auto cutBack = [&] { CutBackToRecords(path); };
        const double add = MedianMilliseconds(
            runs, [&] { AddBookmarkRecord(path, book, 77, trdb::ViewHeader{}); }, {}, cutBack);
        const double addBaseline = MedianMilliseconds(
            runs, [&] { AddRecordByRecord(path, book); }, {}, cutBack);
        std::printf(
            "AddBookmark:   %8.2f ms                record by record %8.2f ms                ratio %.2f   target "
            "0.20\n",
            add, addBaseline, add / addBaseline);
    }
    std::remove(path.c_str());
    return 0;
}
