#pragma once
// The companion file of a database, "<database>-anchors" (for "Иван.trdb" it is
// "Иван.trdb-anchors"): a text anchor for each live record written with a line, so that
// the line can be found again after the layout has changed. The .trdb itself never
// changes for it; the file may be deleted at the cost of exact places after a change of
// layout.
//
// Layout, integers little-endian, a text a 16-bit length followed by its UTF-8 bytes:
//   header   "FVANCHOR" (8 bytes), version (u32, kAnchorFormatVersion), count (u32)
//   anchor   slot (u32), line (i32), name (text), book size (u64), book hash (u64),
//            font name (text), font size (i32), bold (u8), text width (i32), dots per
//            inch (i32), position (i32), fingerprint (text)
//   trailer  FNV-1a 64 of every byte before it (u64)
// The header's magic and the trailer hold for every version. A file whose magic, trailer
// or length does not hold is damaged; a sound file of a higher version is left alone and
// not used.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/File.h"

namespace anchors {

constexpr char kAnchorFileSuffix[] = "-anchors";
constexpr char kAnchorMagic[] = "FVANCHOR";
constexpr size_t kAnchorMagicSize = 8;
constexpr uint32_t kAnchorFormatVersion = 1;
constexpr size_t kAnchorHeaderSize = kAnchorMagicSize + 4 + 4;
constexpr size_t kAnchorTrailerSize = 8;
// Readable by all, as the database beside it usually is.
constexpr unsigned kAnchorFileMode = 0644;
// No database holds more records than this file needs room for; a larger file is damaged.
constexpr size_t kAnchorFileLimit = 64 * 1024 * 1024;

// Which book an anchor was taken in: the file's length and a hash of its first and last
// 64 KB.
struct BookIdentity {
    uint64_t size = 0;
    uint64_t hash = 0;
    bool operator==(const BookIdentity& other) const { return size == other.size && hash == other.hash; }
};

// The layout the lines were broken in.
struct AnchorLayout {
    std::string fontName;
    int32_t fontSize = 0;
    uint8_t bold = 0;
    int32_t textWidth = 0;
    int32_t dotsPerInch = 0;
    bool operator==(const AnchorLayout& other) const {
        return fontName == other.fontName && fontSize == other.fontSize && bold == other.bold &&
               textWidth == other.textWidth && dotsPerInch == other.dotsPerInch;
    }
};

struct TextAnchor {
    uint32_t slot = 0;  // the record's number behind the header
    int32_t line = 0;   // the record's Line as written
    std::string name;   // the record's name as it reads (UTF-8)
    BookIdentity book;
    AnchorLayout layout;
    int32_t position = 0;     // the character of the book's text at the start of the line
    std::string fingerprint;  // the text from there, UTF-8
};

enum class AnchorFileState { Read, Missing, Damaged, Newer, Unreadable };

struct AnchorFileContent {
    AnchorFileState state = AnchorFileState::Missing;
    std::vector<TextAnchor> anchors;  // only when Read
};

std::string AnchorFilePath(const std::string& databasePath);
uint32_t SlotOfOffset(int64_t recordOffset);

std::vector<uint8_t> EncodeAnchors(const std::vector<TextAnchor>& anchors);
AnchorFileContent DecodeAnchors(const std::vector<uint8_t>& bytes);
AnchorFileContent ReadAnchorFile(const std::string& databasePath);

// Called with the database held exclusively, right after the record at recordOffset was
// written: drops the slot's old anchor and those of slots behind the last record, puts
// anchor in for the record when given, and writes the file whole and renames it into
// place; so the file holds at most one anchor per record. An anchor left from a record
// that another program changed since is never used (its name or line no longer match)
// and goes when its slot is written again. A damaged file is set aside as ".bad" first;
// a newer or unreadable one is left as it is. False when nothing could be written.
bool UpdateAnchorFile(platform::File& database, const std::string& databasePath, int64_t recordOffset,
                      const TextAnchor* anchor);

}  // namespace anchors
