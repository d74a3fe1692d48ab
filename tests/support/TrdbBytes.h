#pragma once
// Database files written out byte by byte in the tests, independent of the program's own
// encoder, and a recorder of the error box.

#include <cstdint>
#include <string>
#include <vector>

#include "SystemCodePage.h"
#include "core/Miscella.h"
#include "database/TrdbLayout.h"

using Bytes = std::vector<uint8_t>;

inline void PutLittleEndian(Bytes& bytes, size_t offset, int32_t value) {
    auto pattern = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(pattern >> (8 * i));
}

// A 228-byte record: length byte, name, zeros to 223, InUse at 223, Line at 224.
inline Bytes RecordByHand(const std::string& name, uint8_t inUse, int32_t line) {
    Bytes bytes(228, 0);
    bytes[0] = static_cast<uint8_t>(name.size());
    for (size_t i = 0; i < name.size(); ++i) bytes[1 + i] = static_cast<uint8_t>(name[i]);
    bytes[223] = inUse;
    PutLittleEndian(bytes, 224, line);
    return bytes;
}

// A name that fits its field as the program writes it, worked out by the system's
// converter: Windows-1251 where every character has a place there and those bytes do not
// read as other UTF-8, else the name's own bytes.
inline std::string WrittenName(const std::string& name) {
    const std::optional<std::string> windows1251 = SystemWindows1251(name);
    const bool readsAsUtf8 = windows1251 && SystemConvert(*windows1251, "UTF-8", "UTF-8").has_value();
    return windows1251 && (*windows1251 == name || !readsAsUtf8) ? *windows1251 : name;
}

// A record as the program writes it for this name.
inline Bytes WrittenRecord(const std::string& name, uint8_t inUse, int32_t line) {
    return RecordByHand(WrittenName(name), inUse, line);
}

struct HeaderFields {
    uint8_t maximized;
    int32_t left, top, width, height;
    std::string fontName;
    int32_t fontSize;
    uint8_t fontBold;
    int32_t fontColor, backColor;
};

// The same look as the program holds it in memory, for the operations under test.
inline trdb::ViewHeader ViewHeaderOf(const HeaderFields& h) {
    trdb::ViewHeader header;
    header.Maximized = h.maximized;
    header.Left = h.left;
    header.Top = h.top;
    header.Width = h.width;
    header.Height = h.height;
    header.FontName = h.fontName;
    header.FontSize = h.fontSize;
    header.FontBold = h.fontBold;
    header.FontColor = h.fontColor;
    header.BackColor = h.backColor;
    return header;
}

// A 104-byte header: Maximized 0, Left 4, Top 8, Width 12, Height 16, FontName 20 (length
// byte and 64 characters), FontSize 88, FontBold 92, FontColor 96, BackColor 100.
inline Bytes HeaderByHand(const HeaderFields& h) {
    Bytes bytes(104, 0);
    bytes[0] = h.maximized;
    PutLittleEndian(bytes, 4, h.left);
    PutLittleEndian(bytes, 8, h.top);
    PutLittleEndian(bytes, 12, h.width);
    PutLittleEndian(bytes, 16, h.height);
    bytes[20] = static_cast<uint8_t>(h.fontName.size());
    for (size_t i = 0; i < h.fontName.size(); ++i) bytes[21 + i] = static_cast<uint8_t>(h.fontName[i]);
    PutLittleEndian(bytes, 88, h.fontSize);
    bytes[92] = h.fontBold;
    PutLittleEndian(bytes, 96, h.fontColor);
    PutLittleEndian(bytes, 100, h.backColor);
    return bytes;
}

// The 104 bytes of a header that was never written.
inline Bytes EmptyHeaderBytes() { return Bytes(104, 0); }

inline void Append(Bytes& bytes, const Bytes& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Records the texts that ShowError shows while it lives.
class ErrorRecorder {
public:
    ErrorRecorder() {
        Miscella::SetErrorBox(
            [this](const std::string& text, const std::string& caption) { shown.push_back(caption + " " + text); });
    }
    ~ErrorRecorder() { Miscella::SetErrorBox(nullptr); }
    std::vector<std::string> shown;  // "caption text"
};

const char kReadFailureShown[] = "Ошибка : Сбой чтения файла данных";
const char kWriteFailureShown[] = "Ошибка : Сбой записи в файл данных";
const char kNotTakenBackShown[] =
    "Ошибка : Сбой записи в файл данных\nПрежнее содержимое файла вернуть не удалось: закладки в нём могут быть "
    "повреждены.";
