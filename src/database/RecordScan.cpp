#include "database/RecordScan.h"

namespace trdb {

namespace {

// The scan takes the records from the system this many at a time; each is still one read.
constexpr size_t kScanBlockRecords = 1024;

bool WriteAt(platform::File& database, int64_t offset, const uint8_t* bytes, size_t size) {
    return database.SeekTo(offset) && database.Write(bytes, size);
}

// Runs the writes; when one fails, the file is cut back to the length it had before.
template <typename Writes>
bool WriteOrRestore(platform::File& database, Writes writes) {
    int64_t originalSize = database.Size();
    if (originalSize < 0) return false;
    if (writes(originalSize)) return true;
    if (database.Size() != originalSize) database.Resize(originalSize);
    return false;
}

// Reads record by record from the handle's offset (104).
ScanResult ScanFromRecords(platform::File& database, const RecordBytesVisitor& visit) {
    int64_t offset = kRecordsOffset;
    RecordBytes bytes{};
    for (;;) {
        int64_t count = database.Read(bytes.data(), bytes.size());
        if (count < 0) return {ScanEnd::ReadFailed, offset};
        if (count == 0) return {ScanEnd::EndOfFile, offset};
        if (count < kRecordSize) continue;  // a partial piece: the next read reports the end
        if (visit(bytes, offset)) return {ScanEnd::Stopped, offset};
        offset += kRecordSize;
    }
}

}  // namespace

bool OpenOrCreate(platform::File& database, const std::string& databasePath) {
    return database.OpenExisting(databasePath, platform::FileAccess::ReadWrite) || database.CreateNew(databasePath);
}

ScanResult ScanRecords(platform::File& database, const RecordVisitor& visit) {
    return ScanRecordBytes(
        database, [&](const RecordBytes& bytes, int64_t offset) { return visit(DecodeBookRecord(bytes), offset); });
}

ScanResult ScanRecordBytes(platform::File& database, const RecordBytesVisitor& visit) {
    if (!database.SeekTo(kRecordsOffset)) return {ScanEnd::ReadFailed, kRecordsOffset};
    database.SetReadAhead(kScanBlockRecords * kRecordSize);
    const ScanResult result = ScanFromRecords(database, visit);
    database.SetReadAhead(0);
    return result;
}

bool WriteRecord(platform::File& database, int64_t offset, const BookRecord& record,
                 const ViewHeader& headerForShortFile) {
    return WriteOrRestore(database, [&](int64_t size) {
        if (size < kHeaderSize) {
            HeaderBytes header = EncodeViewHeader(headerForShortFile);
            if (!WriteAt(database, 0, header.data(), header.size())) return false;
        }
        RecordBytes bytes = EncodeBookRecord(record);
        return WriteAt(database, offset, bytes.data(), bytes.size());
    });
}

bool WriteHeader(platform::File& database, const ViewHeader& header) {
    return WriteOrRestore(database, [&](int64_t) {
        HeaderBytes bytes = EncodeViewHeader(header);
        return WriteAt(database, 0, bytes.data(), bytes.size());
    });
}

std::optional<ViewHeader> ReadHeader(platform::File& database) {
    HeaderBytes bytes{};
    if (!database.SeekTo(0) || database.Read(bytes.data(), bytes.size()) != kHeaderSize) return std::nullopt;
    return DecodeViewHeader(bytes);
}

}  // namespace trdb
