#include "platform/Windows1251.h"

#include "platform/Utf8.h"

namespace platform {

const std::array<char16_t, 128> kWindows1251UpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

namespace {

// The highest code point the page holds (U+2122, the trade mark sign), and the bytes of
// every code point up to it, 0 where the page has none (U+0000 itself is byte 0).
constexpr char32_t kHighestCharacter = 0x2122;

const std::array<uint8_t, kHighestCharacter + 1>& BytesOfCharacters() {
    static const auto table = [] {
        std::array<uint8_t, kHighestCharacter + 1> bytes{};
        for (int byte = 1; byte < 256; ++byte) bytes[Windows1251Character(static_cast<uint8_t>(byte))] = byte;
        return bytes;
    }();
    return table;
}

// The UTF-8 of each byte's character, looked up in the conversions and comparisons.
const Windows1251Utf8Table& Utf8OfBytes() {
    static const Windows1251Utf8Table table = MakeWindows1251Utf8Table([](char32_t c) { return c; });
    return table;
}

}  // namespace

char32_t Windows1251Character(uint8_t byte) {
    if (byte < 0x80) return byte;
    const char16_t c = kWindows1251UpperHalf[byte - 0x80];
    return c == 0xFFFD ? byte : c;
}

std::optional<uint8_t> Windows1251Byte(char32_t c) {
    if (c < 0x80) return static_cast<uint8_t>(c);
    if (c > kHighestCharacter || BytesOfCharacters()[c] == 0) return std::nullopt;
    return BytesOfCharacters()[c];
}

Windows1251Utf8Table MakeWindows1251Utf8Table(char32_t (*map)(char32_t)) {
    Windows1251Utf8Table table{};
    for (int byte = 0; byte < 256; ++byte)
        table[byte].length =
            static_cast<uint8_t>(EncodeUtf8(map(Windows1251Character(static_cast<uint8_t>(byte))), table[byte].bytes));
    return table;
}

bool Windows1251TableEquals(std::string_view bytes, std::string_view utf8, const Windows1251Utf8Table& table) {
    size_t j = 0;
    for (char byte : bytes) {
        const Utf8Character& character = table[static_cast<uint8_t>(byte)];
        if (utf8.size() - j < character.length) return false;
        for (int k = 0; k < character.length; ++k, ++j)
            if (character.bytes[k] != static_cast<uint8_t>(utf8[j])) return false;
    }
    return j == utf8.size();
}

std::string Windows1251ToUtf8(std::string_view bytes) {
    const Windows1251Utf8Table& table = Utf8OfBytes();
    std::string utf8;
    utf8.reserve(bytes.size() * 2);
    for (char byte : bytes) {
        const Utf8Character& character = table[static_cast<uint8_t>(byte)];
        utf8.append(reinterpret_cast<const char*>(character.bytes), character.length);
    }
    return utf8;
}

std::optional<std::string> Utf8ToWindows1251(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    char32_t c = 0;
    for (size_t i = 0; i < text.size();) {
        const int length = DecodeUtf8(text, i, c);
        if (length == 0) return std::nullopt;
        const std::optional<uint8_t> byte = Windows1251Byte(c);
        if (!byte) return std::nullopt;
        bytes += static_cast<char>(*byte);
        i += length;
    }
    return bytes;
}

std::string Utf8OrWindows1251(std::string_view text) {
    return IsValidUtf8(text) ? std::string(text) : Windows1251ToUtf8(text);
}

// A text that differs from utf8 under the Windows-1251 reading differs whichever reading
// applies, unless it is valid UTF-8 and equal as it stands: the validity is checked only
// for a text that matches as Windows-1251.
bool Utf8OrWindows1251Equals(std::string_view text, std::string_view utf8) {
    return text == utf8 || (Windows1251TableEquals(text, utf8, Utf8OfBytes()) && !IsValidUtf8(text));
}

}  // namespace platform
