#include "database/TrdbLayout.h"

#include <algorithm>

#include "core/Miscella.h"

namespace {

template <size_t N>
void PutInt32(std::array<uint8_t, N>& bytes, int offset, int32_t value) {
    auto pattern = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(pattern >> (8 * i));
}

template <size_t N>
int32_t GetInt32(const std::array<uint8_t, N>& bytes, int offset) {
    uint32_t pattern = 0;
    for (int i = 0; i < 4; ++i) pattern |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
    return static_cast<int32_t>(pattern);
}

// A length byte, then the text cut to the field's capacity; the rest stays zero.
template <size_t N>
void PutShortText(std::array<uint8_t, N>& bytes, int offset, int capacity, const std::string& text) {
    std::string cut = Miscella::CutToBytes(text, static_cast<size_t>(capacity));
    bytes[offset] = static_cast<uint8_t>(cut.size());
    std::copy(cut.begin(), cut.end(), bytes.begin() + offset + 1);
}

// A length byte above the capacity comes only from a damaged file: the text ends at the field.
template <size_t N>
std::string GetShortText(const std::array<uint8_t, N>& bytes, int offset, int capacity) {
    int length = std::min<int>(bytes[offset], capacity);
    return std::string(bytes.begin() + offset + 1, bytes.begin() + offset + 1 + length);
}

}  // namespace

RecordBytes EncodeBookRecord(const BookRecord& record) {
    RecordBytes bytes{};
    PutShortText(bytes, trdb::kRecordFileNameOffset, trdb::kFileNameCapacity, record.FileName);
    bytes[trdb::kRecordInUseOffset] = record.InUse;
    PutInt32(bytes, trdb::kRecordLineOffset, record.Line);
    return bytes;
}

BookRecord DecodeBookRecord(const RecordBytes& bytes) {
    BookRecord record;
    record.FileName = GetShortText(bytes, trdb::kRecordFileNameOffset, trdb::kFileNameCapacity);
    record.InUse = bytes[trdb::kRecordInUseOffset];
    record.Line = GetInt32(bytes, trdb::kRecordLineOffset);
    return record;
}

HeaderBytes EncodeViewHeader(const ViewHeader& header) {
    HeaderBytes bytes{};
    bytes[trdb::kHeaderMaximizedOffset] = header.Maximized;
    PutInt32(bytes, trdb::kHeaderLeftOffset, header.Left);
    PutInt32(bytes, trdb::kHeaderTopOffset, header.Top);
    PutInt32(bytes, trdb::kHeaderWidthOffset, header.Width);
    PutInt32(bytes, trdb::kHeaderHeightOffset, header.Height);
    PutShortText(bytes, trdb::kHeaderFontNameOffset, trdb::kFontNameCapacity, header.FontName);
    PutInt32(bytes, trdb::kHeaderFontSizeOffset, header.FontSize);
    bytes[trdb::kHeaderFontBoldOffset] = header.FontBold;
    PutInt32(bytes, trdb::kHeaderFontColorOffset, header.FontColor);
    PutInt32(bytes, trdb::kHeaderBackColorOffset, header.BackColor);
    return bytes;
}

ViewHeader DecodeViewHeader(const HeaderBytes& bytes) {
    ViewHeader header;
    header.Maximized = bytes[trdb::kHeaderMaximizedOffset];
    header.Left = GetInt32(bytes, trdb::kHeaderLeftOffset);
    header.Top = GetInt32(bytes, trdb::kHeaderTopOffset);
    header.Width = GetInt32(bytes, trdb::kHeaderWidthOffset);
    header.Height = GetInt32(bytes, trdb::kHeaderHeightOffset);
    header.FontName = GetShortText(bytes, trdb::kHeaderFontNameOffset, trdb::kFontNameCapacity);
    header.FontSize = GetInt32(bytes, trdb::kHeaderFontSizeOffset);
    header.FontBold = bytes[trdb::kHeaderFontBoldOffset];
    header.FontColor = GetInt32(bytes, trdb::kHeaderFontColorOffset);
    header.BackColor = GetInt32(bytes, trdb::kHeaderBackColorOffset);
    return header;
}
