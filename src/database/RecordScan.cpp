#include "database/RecordScan.h"

#include <vector>

namespace trdb {

namespace {

// The scan takes the records from the system this many at a time; each is still one read.
constexpr size_t kScanBlockRecords = 1024;

// What a write covered of the file before it: the bytes from offset up to the old end.
struct Overwritten {
    int64_t offset;
    std::vector<uint8_t> bytes;
};

// Reads exactly bytes.size() bytes at offset.
bool ReadAt(platform::File& database, int64_t offset, std::vector<uint8_t>& bytes) {
    return database.SeekTo(offset) && database.Read(bytes.data(), bytes.size()) == static_cast<int64_t>(bytes.size());
}

// Whether the file holds what it held before the writes: its length and the bytes they
// covered, read back.
bool HoldsTheOldBytes(platform::File& database, int64_t originalSize, const std::vector<Overwritten>& covered) {
    if (database.Size() != originalSize) return false;
    for (const Overwritten& old : covered) {
        std::vector<uint8_t> now(old.bytes.size());
        if (!ReadAt(database, old.offset, now) || now != old.bytes) return false;
    }
    return true;
}

// Puts the file back as it was before the writes: the bytes they covered, newest first
// (written again only where they differ now), then the length. True when the file then
// holds its old bytes, judged by reading them back: a write whose flush failed may still
// have put them in.
bool PutBack(platform::File& database, int64_t originalSize, const std::vector<Overwritten>& covered) {
    for (auto old = covered.rbegin(); old != covered.rend(); ++old) {
        std::vector<uint8_t> now(old->bytes.size());
        if (ReadAt(database, old->offset, now) && now == old->bytes) continue;
        if (database.SeekTo(old->offset)) database.Write(old->bytes.data(), old->bytes.size());
    }
    if (database.Size() != originalSize) database.Resize(originalSize);
    return HoldsTheOldBytes(database, originalSize, covered);
}

// Runs writes(original size, writeAt); each write goes through writeAt, which first keeps
// what it is about to cover. When one fails (or what it covers cannot be read first), the
// file is put back as it was.
template <typename Writes>
WriteOutcome WriteOrRestore(platform::File& database, Writes writes) {
    const int64_t originalSize = database.Size();
    if (originalSize < 0) return WriteOutcome::Failed;
    std::vector<Overwritten> covered;
    auto writeAt = [&](int64_t offset, const uint8_t* bytes, size_t size) {
        if (offset < originalSize) {
            const int64_t kept = std::min(static_cast<int64_t>(size), originalSize - offset);
            Overwritten old{offset, std::vector<uint8_t>(static_cast<size_t>(kept))};
            if (!ReadAt(database, offset, old.bytes)) return false;
            covered.push_back(std::move(old));
        }
        return database.SeekTo(offset) && database.Write(bytes, size);
    };
    if (writes(originalSize, writeAt)) return WriteOutcome::Written;
    return PutBack(database, originalSize, covered) ? WriteOutcome::Failed : WriteOutcome::NotRestored;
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

WriteOutcome WriteRecord(platform::File& database, int64_t offset, const BookRecord& record,
                         const ViewHeader& headerForShortFile) {
    return WriteOrRestore(database, [&](int64_t size, auto writeAt) {
        if (size < kHeaderSize) {
            HeaderBytes header = EncodeViewHeader(headerForShortFile);
            if (!writeAt(0, header.data(), header.size())) return false;
        }
        RecordBytes bytes = EncodeBookRecord(record);
        return writeAt(offset, bytes.data(), bytes.size());
    });
}

WriteOutcome WriteHeader(platform::File& database, const ViewHeader& header) {
    return WriteOrRestore(database, [&](int64_t, auto writeAt) {
        HeaderBytes bytes = EncodeViewHeader(header);
        return writeAt(0, bytes.data(), bytes.size());
    });
}

std::optional<ViewHeader> ReadHeader(platform::File& database) {
    HeaderBytes bytes{};
    if (!database.SeekTo(0) || database.Read(bytes.data(), bytes.size()) != kHeaderSize) return std::nullopt;
    return DecodeViewHeader(bytes);
}

}  // namespace trdb
