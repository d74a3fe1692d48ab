#pragma once
// ZIP archives built byte by byte for the tests of archives: files with their data as
// stored in the archive and the sizes and checksums the archive claims for them. The
// layout (local file headers, central directory, end record) is the one of the ZIP format.

#include <QByteArray>
#include <cstdint>
#include <vector>
#include <zlib.h>

namespace zip_bytes {

constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint16_t kVersion = 20;
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
constexpr uint16_t kEncryptedFlag = 1;
// A date and time in the DOS form of the format: 19 December 2026, 12:00.
constexpr uint16_t kTime = 12 << 11;
constexpr uint16_t kDate = ((2026 - 1980) << 9) | (12 << 5) | 19;

struct Entry {
    QByteArray name;
    QByteArray stored;  // the data as the archive holds it
    uint16_t method = kStored;
    uint16_t flags = 0;
    uint32_t crc = 0;
    uint32_t size = 0;  // unpacked
};

inline void Put16(QByteArray& bytes, uint16_t value) {
    bytes.append(static_cast<char>(value & 0xFF)).append(static_cast<char>(value >> 8));
}

inline void Put32(QByteArray& bytes, uint32_t value) {
    Put16(bytes, static_cast<uint16_t>(value & 0xFFFF));
    Put16(bytes, static_cast<uint16_t>(value >> 16));
}

inline uint32_t Crc(const QByteArray& data) {
    return static_cast<uint32_t>(
        crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.constData()), static_cast<uInt>(data.size())));
}

// An entry that stores data as it is.
inline Entry StoredEntry(const QByteArray& name, const QByteArray& data) {
    return {name, data, kStored, 0, Crc(data), static_cast<uint32_t>(data.size())};
}

inline QByteArray Archive(const std::vector<Entry>& entries) {
    QByteArray bytes;
    std::vector<uint32_t> localHeaders;
    for (const Entry& entry : entries) {
        localHeaders.push_back(static_cast<uint32_t>(bytes.size()));
        Put32(bytes, kLocalHeaderSignature);
        for (const uint16_t value : {kVersion, entry.flags, entry.method, kTime, kDate}) Put16(bytes, value);
        for (const uint32_t value : {entry.crc, static_cast<uint32_t>(entry.stored.size()), entry.size})
            Put32(bytes, value);
        Put16(bytes, static_cast<uint16_t>(entry.name.size()));
        Put16(bytes, 0);  // no extra field
        bytes += entry.name + entry.stored;
    }
    const uint32_t directoryStart = static_cast<uint32_t>(bytes.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        Put32(bytes, kCentralHeaderSignature);
        for (const uint16_t value : {kVersion, kVersion, entry.flags, entry.method, kTime, kDate}) Put16(bytes, value);
        for (const uint32_t value : {entry.crc, static_cast<uint32_t>(entry.stored.size()), entry.size})
            Put32(bytes, value);
        Put16(bytes, static_cast<uint16_t>(entry.name.size()));
        for (int field = 0; field < 4; ++field) Put16(bytes, 0);  // extra field, comment, disk, internal attributes
        Put32(bytes, 0);                                          // external attributes
        Put32(bytes, localHeaders[i]);
        bytes += entry.name;
    }
    const uint32_t directorySize = static_cast<uint32_t>(bytes.size()) - directoryStart;
    const uint16_t count = static_cast<uint16_t>(entries.size());
    Put32(bytes, kEndSignature);
    for (const uint16_t value : {uint16_t{0}, uint16_t{0}, count, count}) Put16(bytes, value);  // disks, entries
    Put32(bytes, directorySize);
    Put32(bytes, directoryStart);
    Put16(bytes, 0);  // no comment
    return bytes;
}

// Input deflated by a raw deflate stream up to the flush.
inline QByteArray DeflatedBy(z_stream& stream, const QByteArray& input, int flush) {
    QByteArray output(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(input.size())) + 64), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = static_cast<uInt>(output.size());
    ::deflate(&stream, flush);
    output.truncate(output.size() - stream.avail_out);
    return output;
}

// An entry that deflates data.
inline Entry DeflatedEntry(const QByteArray& name, const QByteArray& data) {
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    const QByteArray stored = DeflatedBy(stream, data, Z_FINISH);
    deflateEnd(&stream);
    return {name, stored, kDeflated, 0, Crc(data), static_cast<uint32_t>(data.size())};
}

// A book file that unpacks to its beginning followed by blockCount blocks of 4 MB of
// zeros (or of filler), deflated without ever holding them: each block is deflated once
// and repeated, which a full flush allows (the compressor starts afresh behind it).
inline Entry DeflatedBookWithZeros(const QByteArray& name, const QByteArray& beginning, uint32_t blockCount,
                                   char filler = '\0') {
    constexpr uInt kBlock = 4 * 1024 * 1024;
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    const QByteArray filled(kBlock, filler);
    QByteArray stored = DeflatedBy(stream, beginning, Z_FULL_FLUSH);
    const QByteArray block = DeflatedBy(stream, filled, Z_FULL_FLUSH);
    for (uint32_t i = 0; i < blockCount; ++i) stored += block;
    stored += DeflatedBy(stream, QByteArray(), Z_FINISH);
    deflateEnd(&stream);

    uLong crc = Crc(beginning);
    const uLong blockCrc = Crc(filled);
    for (uint32_t i = 0; i < blockCount; ++i) crc = crc32_combine(crc, blockCrc, kBlock);
    return {name,
            stored,
            kDeflated,
            0,
            static_cast<uint32_t>(crc),
            static_cast<uint32_t>(beginning.size() + static_cast<qint64>(blockCount) * kBlock)};
}

}  // namespace zip_bytes
