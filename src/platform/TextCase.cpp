#include "platform/TextCase.h"

#include <array>
#include <cstdint>

#include "platform/Utf8.h"
#include "platform/Windows1251.h"

namespace platform {

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualAsciiIgnoringCase(std::string_view text, std::string_view ascii) {
    if (text.size() != ascii.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (UpperAscii(text[i]) != UpperAscii(ascii[i])) return false;
    return true;
}

namespace {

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

// UpperCodePoint for the one- and two-byte code points (every path character of the Latin,
// Greek and Cyrillic scripts), looked up instead of computed in the comparisons of a scan.
constexpr char32_t kTableLimit = 0x800;

char32_t UpperCodePointFast(char32_t c) {
    static const std::array<char16_t, kTableLimit> table = [] {
        std::array<char16_t, kTableLimit> upper{};
        for (char32_t k = 0; k < kTableLimit; ++k) upper[k] = static_cast<char16_t>(UpperCodePoint(k));
        return upper;
    }();
    return c < kTableLimit ? table[c] : UpperCodePoint(c);
}

uint8_t UpperAscii(uint8_t b) { return static_cast<uint8_t>(platform::UpperAscii(static_cast<char>(b))); }

// The Windows-1251 upper-case table: the byte of each byte's character upper-cased, where
// the page has a place for it.
uint8_t UpperCp1251(uint8_t b) {
    static const std::array<uint8_t, 256> table = [] {
        std::array<uint8_t, 256> upper{};
        for (int byte = 0; byte < 256; ++byte)
            upper[byte] = Windows1251Byte(UpperCodePoint(Windows1251Character(static_cast<uint8_t>(byte))))
                              .value_or(static_cast<uint8_t>(byte));
        return upper;
    }();
    return table[b];
}

// The bytes of UpperCaseText(text), one at a time, without building the string: the rule
// (UTF-8 or Windows-1251) is chosen once for the whole text, as there.
class UpperCaseBytes {
public:
    explicit UpperCaseBytes(std::string_view text) : text_(text), utf8_(IsValidUtf8(text)) {}

    // The next byte; false at the end.
    bool Next(uint8_t& byte) {
        if (pendingBegin_ < pendingEnd_) {
            byte = pending_[pendingBegin_++];
            return true;
        }
        if (position_ == text_.size()) return false;
        auto lead = static_cast<uint8_t>(text_[position_]);
        if (!utf8_) {
            ++position_;
            byte = UpperCp1251(lead);
            return true;
        }
        char32_t c = 0;
        position_ += DecodeUtf8(text_, position_, c);
        pendingEnd_ = EncodeUtf8(UpperCodePointFast(c), pending_);
        pendingBegin_ = 1;
        byte = pending_[0];
        return true;
    }

private:
    std::string_view text_;
    bool utf8_;
    size_t position_ = 0;
    uint8_t pending_[4] = {};
    int pendingBegin_ = 0;
    int pendingEnd_ = 0;
};

}  // namespace

std::string UpperCaseText(std::string_view text) {
    std::string upper;
    upper.reserve(text.size());
    UpperCaseBytes bytes(text);
    for (uint8_t byte = 0; bytes.Next(byte);) upper += static_cast<char>(byte);
    return upper;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    // Told at once for texts that differ in their ASCII start, before either is checked for
    // UTF-8: ASCII upper-cases alike under both readings, and the upper case of anything
    // else is not ASCII, but for 'I' and 'S' (of the Latin dotless i and long s).
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const auto x = static_cast<uint8_t>(a[i]);
        const auto y = static_cast<uint8_t>(b[i]);
        if (x < 0x80 && y < 0x80) {
            if (UpperAscii(x) != UpperAscii(y)) return false;
            continue;
        }
        if (x < 0x80 || y < 0x80) {
            const uint8_t ascii = UpperAscii(x < 0x80 ? x : y);
            if (ascii != 'I' && ascii != 'S') return false;
        }
        break;
    }
    UpperCaseBytes upperA(a);
    UpperCaseBytes upperB(b);
    for (;;) {
        uint8_t byteA = 0;
        uint8_t byteB = 0;
        const bool moreA = upperA.Next(byteA);
        if (moreA != upperB.Next(byteB)) return false;
        if (!moreA) return true;
        if (byteA != byteB) return false;
    }
}

namespace {

enum class Utf8Walk { Matches, Differs, NotUtf8 };

// Compares the text, upper-cased as UTF-8 code point by code point, with upper; stops at
// the first difference, or where the text turns out not to be UTF-8.
Utf8Walk WalkUpperCaseUtf8(std::string_view text, std::string_view upper) {
    size_t j = 0;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<uint8_t>(text[i]);
        if (lead < 0x80) {  // the same under both readings: compared without decoding
            if (j == upper.size() || UpperAscii(lead) != static_cast<uint8_t>(upper[j])) return Utf8Walk::Differs;
            ++i, ++j;
            continue;
        }
        char32_t c = 0;
        const int length = DecodeUtf8(text, i, c);
        if (length == 0) return Utf8Walk::NotUtf8;
        uint8_t encoded[4];
        const int encodedLength = EncodeUtf8(UpperCodePointFast(c), encoded);
        if (upper.size() - j < static_cast<size_t>(encodedLength)) return Utf8Walk::Differs;
        for (int k = 0; k < encodedLength; ++k, ++j)
            if (encoded[k] != static_cast<uint8_t>(upper[j])) return Utf8Walk::Differs;
        i += length;
    }
    return j == upper.size() ? Utf8Walk::Matches : Utf8Walk::Differs;
}

// Compares the text, taken as Windows-1251 and upper-cased character by character, with
// upper; stops at the first difference.
bool UpperCaseWindows1251Equals(std::string_view text, std::string_view upper) {
    static const Windows1251Utf8Table table = MakeWindows1251Utf8Table(UpperCodePoint);
    return Windows1251TableEquals(text, upper, table);
}

}  // namespace

// The reading depends on the whole text being UTF-8, but a text that differs under both
// readings differs whichever applies: only a text that matches as Windows-1251 alone is
// checked to the end.
bool UpperCaseDecodedEquals(std::string_view text, std::string_view upper) {
    switch (WalkUpperCaseUtf8(text, upper)) {
        case Utf8Walk::Matches: return true;
        case Utf8Walk::NotUtf8: return UpperCaseWindows1251Equals(text, upper);
        case Utf8Walk::Differs: return UpperCaseWindows1251Equals(text, upper) && !IsValidUtf8(text);
    }
    return false;
}

}  // namespace platform
