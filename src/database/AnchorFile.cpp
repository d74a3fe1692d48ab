/*
 * Keeps the text anchors of a database in a file beside it. UpdateAnchorFile reads the whole file,
 * replaces or removes the anchor of one record and writes the whole file again; the coding goes
 * through Writer and Reader, whose fields must match in order and width. The layout is magic,
 * version, count, the anchors and a hash of the bytes before it. The state that DecodeAnchors
 * reports decides whether the file may be overwritten.
 */
#include "database/AnchorFile.h"

#include <algorithm>
#include <cstring>

#include "database/BookIdentity.h"
#include "database/TrdbLayout.h"
#include "platform/ReplacedFile.h"

namespace anchors {

namespace {

class Writer {
public:
    void Bytes(const void* data, size_t size) {
        const auto* from = static_cast<const uint8_t*>(data);
        out_.insert(out_.end(), from, from + size);
    }
    void U8(uint8_t value) { out_.push_back(value); }
    // Lowest byte first on any machine, as Reader::Unsigned puts it together: 300 is stored as 2C
    // 01 00 00.
    void U32(uint32_t value) {
        for (int i = 0; i < 4; ++i) out_.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    void U64(uint64_t value) {
        for (int i = 0; i < 8; ++i) out_.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
    void Text(const std::string& text) {
        const size_t size = std::min<size_t>(text.size(), UINT16_MAX);
        out_.push_back(static_cast<uint8_t>(size));
        out_.push_back(static_cast<uint8_t>(size >> 8));
        Bytes(text.data(), size);
    }
    std::vector<uint8_t>& Out() { return out_; }

private:
    std::vector<uint8_t> out_;
};

// Reads fields from [at, end); any read past the end marks the reader failed.
class Reader {
public:
    Reader(const uint8_t* at, const uint8_t* end) : at_(at), end_(end) {}
    uint64_t Unsigned(int bytes) {
        if (end_ - at_ < bytes) return Fail();
        uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) value |= uint64_t{at_[i]} << (8 * i);
        at_ += bytes;
        return value;
    }
    uint8_t U8() { return static_cast<uint8_t>(Unsigned(1)); }
    uint32_t U32() { return static_cast<uint32_t>(Unsigned(4)); }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    uint64_t U64() { return Unsigned(8); }
    std::string Text() {
        const size_t size = static_cast<size_t>(Unsigned(2));
        // A length beyond the remaining bytes cannot be met: Fail returns 0, so the text is empty
        // and the reader is marked.
        if (static_cast<size_t>(end_ - at_) < size) return std::string(static_cast<size_t>(Fail()), '\0');
        std::string text(reinterpret_cast<const char*>(at_), size);
        at_ += size;
        return text;
    }
    bool Failed() const { return failed_; }
    bool AtEnd() const { return at_ == end_; }

private:
    uint64_t Fail() {
        failed_ = true;
        // Jumping to the end makes the next fields fail as well, so callers may read on and ask
        // Failed once.
        at_ = end_;
        return 0;
    }
    const uint8_t* at_;
    const uint8_t* end_;
    bool failed_ = false;
};

}  // namespace

std::string AnchorFilePath(const std::string& databasePath) { return databasePath + kAnchorFileSuffix; }

uint32_t SlotOfOffset(int64_t recordOffset) {
    // Counts whole records from the first one: an offset of kRecordsOffset + 2 * kRecordSize is
    // slot 2. The offset must not lie before kRecordsOffset.
    return static_cast<uint32_t>((recordOffset - trdb::kRecordsOffset) / trdb::kRecordSize);
}

std::vector<uint8_t> EncodeAnchors(const std::vector<TextAnchor>& anchors) {
    Writer writer;
    writer.Bytes(kAnchorMagic, kAnchorMagicSize);
    writer.U32(kAnchorFormatVersion);
    writer.U32(static_cast<uint32_t>(anchors.size()));
    for (const TextAnchor& anchor : anchors) {
        writer.U32(anchor.slot);
        writer.I32(anchor.line);
        writer.Text(anchor.name);
        writer.U64(anchor.book.size);
        writer.U64(anchor.book.hash);
        writer.Text(anchor.layout.fontName);
        writer.I32(anchor.layout.fontSize);
        writer.U8(anchor.layout.bold);
        writer.I32(anchor.layout.textWidth);
        writer.I32(anchor.layout.dotsPerInch);
        writer.I32(anchor.position);
        writer.Text(anchor.fingerprint);
    }
    // Must be the last field: the hash covers all bytes written so far, and DecodeAnchors looks
    // for it at the very end.
    writer.U64(Fnv1a(writer.Out().data(), writer.Out().size()));
    return std::move(writer.Out());
}

AnchorFileContent DecodeAnchors(const std::vector<uint8_t>& bytes) {
    AnchorFileContent content;
    content.state = AnchorFileState::Damaged;
    if (bytes.size() < kAnchorHeaderSize + kAnchorTrailerSize ||
        std::memcmp(bytes.data(), kAnchorMagic, kAnchorMagicSize) != 0)
        return content;
    const uint8_t* trailer = bytes.data() + bytes.size() - kAnchorTrailerSize;
    // Checked before the version, so a newer file is told from a damaged one only if it keeps this
    // magic and this trailer.
    if (Reader(trailer, trailer + kAnchorTrailerSize).U64() != Fnv1a(bytes.data(), bytes.size() - kAnchorTrailerSize))
        return content;
    Reader reader(bytes.data() + kAnchorMagicSize, trailer);
    if (reader.U32() > kAnchorFormatVersion) {
        content.state = AnchorFileState::Newer;
        return content;
    }
    const uint32_t count = reader.U32();
    // A count larger than the data ends at the first read past the trailer's start; no memory is
    // reserved from count.
    for (uint32_t i = 0; i < count && !reader.Failed(); ++i) {
        TextAnchor anchor;
        anchor.slot = reader.U32();
        anchor.line = reader.I32();
        anchor.name = reader.Text();
        anchor.book.size = reader.U64();
        anchor.book.hash = reader.U64();
        anchor.layout.fontName = reader.Text();
        anchor.layout.fontSize = reader.I32();
        anchor.layout.bold = reader.U8();
        anchor.layout.textWidth = reader.I32();
        anchor.layout.dotsPerInch = reader.I32();
        anchor.position = reader.I32();
        anchor.fingerprint = reader.Text();
        content.anchors.push_back(std::move(anchor));
    }
    // Bytes left over mean damage as much as missing ones do; a partly filled list is not handed
    // out.
    if (reader.Failed() || !reader.AtEnd()) {
        content.anchors.clear();
        return content;
    }
    content.state = AnchorFileState::Read;
    return content;
}

AnchorFileContent ReadAnchorFile(const std::string& databasePath) {
    std::vector<uint8_t> bytes;
    switch (platform::ReadFileBytes(AnchorFilePath(databasePath), kAnchorFileLimit, bytes)) {
        // Missing and Failed stay apart because UpdateAnchorFile starts a new file for the first
        // and refuses to write over the second.
        case platform::WholeRead::Missing: return {AnchorFileState::Missing, {}};
        case platform::WholeRead::Failed: return {AnchorFileState::Unreadable, {}};
        case platform::WholeRead::Read: break;
    }
    return DecodeAnchors(bytes);
}

bool UpdateAnchorFile(platform::File& database, const std::string& databasePath, int64_t recordOffset,
                      const TextAnchor* anchor) {
    const std::string path = AnchorFilePath(databasePath);
    AnchorFileContent content = ReadAnchorFile(databasePath);
    if (content.state == AnchorFileState::Newer || content.state == AnchorFileState::Unreadable) return false;
    // A damaged file is set aside before a new one takes its name; content.anchors is empty then,
    // so the list starts anew.
    if (content.state == AnchorFileState::Damaged && !platform::SetAsideAsBad(path)) return false;
    const uint32_t slot = SlotOfOffset(recordOffset);
    const int64_t records = std::max<int64_t>(database.Size() - trdb::kRecordsOffset, 0) / trdb::kRecordSize;
    std::vector<TextAnchor>& anchors = content.anchors;
    // Drops the old anchor of this slot, and those whose slots lie past the last whole record of
    // the database.
    anchors.erase(std::remove_if(anchors.begin(), anchors.end(),
                                 [&](const TextAnchor& a) { return a.slot == slot || a.slot >= records; }),
                  anchors.end());
    // A null anchor only removes. One given must carry this same slot, or the list could hold two
    // for one record.
    if (anchor) anchors.push_back(*anchor);
    std::sort(anchors.begin(), anchors.end(), [](const TextAnchor& a, const TextAnchor& b) { return a.slot < b.slot; });
    const std::vector<uint8_t> bytes = EncodeAnchors(anchors);
    return platform::ReplaceFileBytes(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()},
                                      kAnchorFileMode);
}

}  // namespace anchors
