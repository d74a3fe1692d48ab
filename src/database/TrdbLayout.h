#pragma once
// The bookmark database file (.trdb): a 104-byte view header at offset 0, then 228-byte
// book records. Integers are little-endian 32-bit; texts are a length byte followed by the
// characters, in a field of fixed width. Gap bytes and the bytes behind a text are
// written as zeros; a length byte above its field's capacity is cut to the field.
//
// The texts (FileName, FontName) are Windows-1251 in the file. A text of valid UTF-8 whose
// every character has a place there is written in it; any other text as its bytes (so is
// one whose Windows-1251 bytes would read as other UTF-8: every text reads back as it was
// written). Reading takes valid UTF-8 as UTF-8 and anything else as Windows-1251, so a
// decoded record or header holds UTF-8 whichever way its texts were stored.

#include <array>
#include <cstdint>
#include <string>

namespace trdb {

// ViewHeader layout.
constexpr int kHeaderSize = 104;
constexpr int kHeaderMaximizedOffset = 0;
constexpr int kHeaderLeftOffset = 4;
constexpr int kHeaderTopOffset = 8;
constexpr int kHeaderWidthOffset = 12;
constexpr int kHeaderHeightOffset = 16;
constexpr int kHeaderFontNameOffset = 20;
constexpr int kFontNameCapacity = 64;
constexpr int kHeaderFontSizeOffset = 88;
constexpr int kHeaderFontBoldOffset = 92;
constexpr int kHeaderFontColorOffset = 96;
constexpr int kHeaderBackColorOffset = 100;

// BookRecord layout.
constexpr int kRecordSize = 228;
constexpr int kRecordsOffset = kHeaderSize;
constexpr int kRecordFileNameOffset = 0;
constexpr int kFileNameCapacity = 222;
constexpr int kRecordInUseOffset = 223;
constexpr int kRecordLineOffset = 224;

// One record: a book's full path, whether the slot holds a live bookmark, and its line.
struct BookRecord {
    std::string FileName;  // as CutToTextField(path, kFileNameCapacity) gives it
    uint8_t InUse = 0;     // non-zero: a live bookmark; 0: a free slot
    int32_t Line = 0;
};

// The window's placement and the viewer's font and colours (colours in the Windows
// encoding: 0x00BBGGRR, or 0xFF000000 + system colour index).
struct ViewHeader {
    uint8_t Maximized = 0;
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    std::string FontName;  // as CutToTextField(name, kFontNameCapacity) gives it
    int32_t FontSize = 0;
    uint8_t FontBold = 0;
    int32_t FontColor = 0;
    int32_t BackColor = 0;
};

// The longest start of text whose written form fits capacity bytes; a character is never
// split. A Cyrillic path keeps 222 characters, one with a character outside Windows-1251
// 222 bytes of UTF-8.
std::string CutToTextField(const std::string& text, int capacity);

using RecordBytes = std::array<uint8_t, kRecordSize>;
using HeaderBytes = std::array<uint8_t, kHeaderSize>;

RecordBytes EncodeBookRecord(const BookRecord& record);
BookRecord DecodeBookRecord(const RecordBytes& bytes);
HeaderBytes EncodeViewHeader(const ViewHeader& header);
ViewHeader DecodeViewHeader(const HeaderBytes& bytes);

}  // namespace trdb
