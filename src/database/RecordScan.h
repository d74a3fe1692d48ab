#pragma once
// The rules of access on an open database handle, shared by every reader and writer: the
// record scan from offset 104 (a complete record, a partial piece passed over, a failed
// read, the end of the file) and the whole-record and whole-header writes, which land
// whole or are taken back: the bytes they covered written again, the length put back.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "database/TrdbLayout.h"
#include "platform/File.h"

namespace trdb {

enum class ScanEnd {
    Stopped,     // the visitor stopped at a record; offset is where that record begins
    EndOfFile,   // offset is where a record is appended: behind the last complete record,
                 // over a partial piece, or at 104 in a file shorter than a header
    ReadFailed,  // a read failed; nothing may be written
};

struct ScanResult {
    ScanEnd end = ScanEnd::EndOfFile;
    int64_t offset = kRecordsOffset;
};

// Called for each complete record with the offset where it begins; true stops the scan.
using RecordVisitor = std::function<bool(const BookRecord& record, int64_t offset)>;
// The same over the record's bytes, for visitors that look at a field or two and decode
// only the records they need.
using RecordBytesVisitor = std::function<bool(const RecordBytes& bytes, int64_t offset)>;

// The fields of a record's bytes: the in-use byte as DecodeBookRecord reads it, the name
// as it is stored (DecodeBookRecord reads it as UTF-8 or Windows-1251).
inline uint8_t RecordInUse(const RecordBytes& bytes) { return bytes[kRecordInUseOffset]; }
inline std::string_view RecordFileName(const RecordBytes& bytes) {
    const uint8_t* field = bytes.data() + kRecordFileNameOffset;
    return {reinterpret_cast<const char*>(field + 1), std::min<size_t>(field[0], kFileNameCapacity)};
}

ScanResult ScanRecords(platform::File& database, const RecordVisitor& visit);
ScanResult ScanRecordBytes(platform::File& database, const RecordBytesVisitor& visit);

enum class WriteOutcome {
    Written,
    Failed,       // not written: the file is byte for byte as it was before
    NotRestored,  // not written, and the bytes it had before could not all be put back
};

// Writes the record at offset (one of 104 + 228·k). A file shorter than a header gets
// headerForShortFile at offset 0 first, so that no record stands behind a zero header.
// When a write or its flush fails, the bytes it covered are written back and the length
// is put back as it was.
WriteOutcome WriteRecord(platform::File& database, int64_t offset, const BookRecord& record,
                         const ViewHeader& headerForShortFile);
// Writes the header whole at offset 0, taken back in the same way when it fails.
WriteOutcome WriteHeader(platform::File& database, const ViewHeader& header);
// The header, when 104 bytes can be read at offset 0.
std::optional<ViewHeader> ReadHeader(platform::File& database);

}  // namespace trdb
