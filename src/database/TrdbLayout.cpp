#include "database/TrdbLayout.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "core/Miscella.h"
#include "platform/Utf8.h"
#include "platform/Windows1251.h"

namespace trdb {

namespace {

void PutInt32(uint8_t* field, int32_t value) {
    auto pattern = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) field[i] = static_cast<uint8_t>(pattern >> (8 * i));
}

int32_t GetInt32(const uint8_t* field) {
    uint32_t pattern = 0;
    for (int i = 0; i < 4; ++i) pattern |= static_cast<uint32_t>(field[i]) << (8 * i);
    return static_cast<int32_t>(pattern);
}

// The bytes a text is written as: Windows-1251 where it reads back as the same text.
std::string WrittenForm(const std::string& text) {
    std::optional<std::string> windows1251 = platform::Utf8ToWindows1251(text);
    if (windows1251 && (*windows1251 == text || !platform::IsValidUtf8(*windows1251))) return *windows1251;
    return text;
}

// A length byte, then the text cut to the field's capacity; the rest stays zero.
void PutShortText(uint8_t* field, int capacity, const std::string& text) {
    std::string written = WrittenForm(CutToTextField(text, capacity));
    field[0] = static_cast<uint8_t>(written.size());
    std::copy(written.begin(), written.end(), field + 1);
}

// A length byte above the capacity comes only from a damaged file: the text ends at the field.
std::string GetShortText(const uint8_t* field, int capacity) {
    int length = std::min<int>(field[0], capacity);
    return platform::Utf8OrWindows1251(std::string_view(reinterpret_cast<const char*>(field + 1), length));
}

}  // namespace

// A written form takes at least a byte a character, so no start of more than capacity
// characters fits; of those up to it, which form a start is written in depends on all of its
// characters, so each is tried from the longest down.
std::string CutToTextField(const std::string& text, int capacity) {
    const auto limit = static_cast<size_t>(capacity);
    if (!platform::IsValidUtf8(text)) return text.substr(0, limit);  // a byte is a character
    std::string start = Miscella::CutToCharacters(text, limit);
    while (WrittenForm(start).size() > limit) {
        size_t end = start.size() - 1;
        while ((static_cast<uint8_t>(start[end]) & 0xC0) == 0x80) --end;  // the last character's first byte
        start.resize(end);
    }
    return start;
}

RecordBytes EncodeBookRecord(const BookRecord& record) {
    RecordBytes bytes{};
    PutShortText(bytes.data() + kRecordFileNameOffset, kFileNameCapacity, record.FileName);
    bytes[kRecordInUseOffset] = record.InUse;
    PutInt32(bytes.data() + kRecordLineOffset, record.Line);
    return bytes;
}

BookRecord DecodeBookRecord(const RecordBytes& bytes) {
    BookRecord record;
    record.FileName = GetShortText(bytes.data() + kRecordFileNameOffset, kFileNameCapacity);
    record.InUse = bytes[kRecordInUseOffset];
    record.Line = GetInt32(bytes.data() + kRecordLineOffset);
    return record;
}

HeaderBytes EncodeViewHeader(const ViewHeader& header) {
    HeaderBytes bytes{};
    bytes[kHeaderMaximizedOffset] = header.Maximized;
    PutInt32(bytes.data() + kHeaderLeftOffset, header.Left);
    PutInt32(bytes.data() + kHeaderTopOffset, header.Top);
    PutInt32(bytes.data() + kHeaderWidthOffset, header.Width);
    PutInt32(bytes.data() + kHeaderHeightOffset, header.Height);
    PutShortText(bytes.data() + kHeaderFontNameOffset, kFontNameCapacity, header.FontName);
    PutInt32(bytes.data() + kHeaderFontSizeOffset, header.FontSize);
    bytes[kHeaderFontBoldOffset] = header.FontBold;
    PutInt32(bytes.data() + kHeaderFontColorOffset, header.FontColor);
    PutInt32(bytes.data() + kHeaderBackColorOffset, header.BackColor);
    return bytes;
}

ViewHeader DecodeViewHeader(const HeaderBytes& bytes) {
    ViewHeader header;
    header.Maximized = bytes[kHeaderMaximizedOffset];
    header.Left = GetInt32(bytes.data() + kHeaderLeftOffset);
    header.Top = GetInt32(bytes.data() + kHeaderTopOffset);
    header.Width = GetInt32(bytes.data() + kHeaderWidthOffset);
    header.Height = GetInt32(bytes.data() + kHeaderHeightOffset);
    header.FontName = GetShortText(bytes.data() + kHeaderFontNameOffset, kFontNameCapacity);
    header.FontSize = GetInt32(bytes.data() + kHeaderFontSizeOffset);
    header.FontBold = bytes[kHeaderFontBoldOffset];
    header.FontColor = GetInt32(bytes.data() + kHeaderFontColorOffset);
    header.BackColor = GetInt32(bytes.data() + kHeaderBackColorOffset);
    return header;
}

}  // namespace trdb
