#include "platform/TextCase.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

namespace {

// Decodes strict UTF-8 (no overlong forms, no surrogates); nothing when the text is not.
std::optional<std::vector<char32_t>> DecodeUtf8(const std::string& text) {
    std::vector<char32_t> codePoints;
    size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<uint8_t>(text[i]);
        int length = 0;
        char32_t value = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            length = 1, value = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, value = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, value = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, value = lead & 0x07, minimum = 0x10000;
        } else {
            return std::nullopt;
        }
        if (i + length > text.size()) return std::nullopt;
        for (int k = 1; k < length; ++k) {
            auto next = static_cast<uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            value = (value << 6) | (next & 0x3F);
        }
        if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
        codePoints.push_back(value);
        i += length;
    }
    return codePoints;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool InRange(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }

// Pairs of capital and small letter side by side, the capital on the even (or odd) code point.
char32_t UpperOfPair(char32_t c, bool capitalEven) {
    bool even = (c % 2) == 0;
    return even == capitalEven ? c : c - 1;
}

// The Unicode simple upper-case mapping for the scripts a book path is written in.
char32_t UpperCodePoint(char32_t c) {
    if (InRange(c, 'a', 'z')) return c - 0x20;
    if (c < 0x80) return c;
    // Latin-1 supplement.
    if (c == 0xB5) return 0x39C;
    if (InRange(c, 0xE0, 0xFE) && c != 0xF7) return c - 0x20;
    if (c == 0xFF) return 0x178;
    // Latin Extended-A.
    if (c == 0x131) return 'I';
    if (c == 0x17F) return 'S';
    if (InRange(c, 0x100, 0x12F) || InRange(c, 0x132, 0x137) || InRange(c, 0x14A, 0x177)) return UpperOfPair(c, true);
    if (InRange(c, 0x139, 0x148) || InRange(c, 0x179, 0x17E)) return UpperOfPair(c, false);
    // Greek.
    if (c == 0x3AC) return 0x386;
    if (InRange(c, 0x3AD, 0x3AF)) return c - 0x25;
    if (c == 0x3C2) return 0x3A3;
    if (InRange(c, 0x3B1, 0x3CB)) return c - 0x20;
    if (c == 0x3CC) return 0x38C;
    if (InRange(c, 0x3CD, 0x3CE)) return c - 0x3F;
    // Cyrillic.
    if (InRange(c, 0x430, 0x44F)) return c - 0x20;
    if (InRange(c, 0x450, 0x45F)) return c - 0x50;
    if (InRange(c, 0x460, 0x481) || InRange(c, 0x48A, 0x4BF) || InRange(c, 0x4D0, 0x52F)) return UpperOfPair(c, true);
    if (InRange(c, 0x4C1, 0x4CE)) return UpperOfPair(c, false);
    if (c == 0x4CF) return 0x4C0;
    // Latin Extended Additional.
    if (InRange(c, 0x1E00, 0x1E95) || InRange(c, 0x1EA0, 0x1EFF)) return UpperOfPair(c, true);
    // Fullwidth Latin.
    if (InRange(c, 0xFF41, 0xFF5A)) return c - 0x20;
    return c;
}

// The Windows-1251 upper-case table.
uint8_t UpperCp1251(uint8_t b) {
    if (b >= 'a' && b <= 'z') return b - 0x20;
    if (b >= 0xE0) return b - 0x20;
    switch (b) {
        case 0x83: return 0x81;
        case 0x90: return 0x80;
        case 0x9A: return 0x8A;
        case 0x9C: return 0x8C;
        case 0x9D: return 0x8D;
        case 0x9E: return 0x8E;
        case 0x9F: return 0x8F;
        case 0xA2: return 0xA1;
        case 0xB3: return 0xB2;
        case 0xB4: return 0xA5;
        case 0xB8: return 0xA8;
        case 0xBA: return 0xAA;
        case 0xBC: return 0xA3;
        case 0xBE: return 0xBD;
        case 0xBF: return 0xAF;
        default: return b;
    }
}

}  // namespace

std::string UpperCaseText(const std::string& text) {
    std::string upper;
    upper.reserve(text.size());
    if (auto codePoints = DecodeUtf8(text)) {
        for (char32_t c : *codePoints) AppendUtf8(upper, UpperCodePoint(c));
    } else {
        for (char c : text) upper += static_cast<char>(UpperCp1251(static_cast<uint8_t>(c)));
    }
    return upper;
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) { return UpperCaseText(a) == UpperCaseText(b); }

bool IsValidUtf8(const std::string& text) { return DecodeUtf8(text).has_value(); }

}  // namespace platform
