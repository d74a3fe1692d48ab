#include "text/Utf8Decoding.h"

#include <QtEndian>
#include <array>
#include <cstdint>

#if defined(__x86_64__) && defined(__GNUC__)
#define FOLIVANT_UTF8_VECTOR 1
#include <immintrin.h>
#endif

namespace {

// The classes of the bytes of a block that a check tells apart, each a mask with a mark for
// every byte of the class: continuations, leads of two bytes (C2..DF), and anything else but
// ASCII (C0, C1, leads of three and four bytes, bytes that never occur). Blocks of ASCII and
// two-byte characters, as Cyrillic text is, are checked without a branch on each byte.
struct Utf8Classes {
    uint64_t continuations = 0;
    uint64_t twoByteLeads = 0;
    uint64_t others = 0;
};

// Eight bytes in a word of 64 bits, each byte marked by bit 7 of its own byte.
struct PortableBlocks {
    static constexpr int kBytes = 8;
    static constexpr int kMarkShift = 8;  // from the mark of one byte to the next's
    static constexpr uint64_t kAllMarks = 0x8080808080808080u;

    static Utf8Classes Classify(const unsigned char* in) {
        const uint64_t word = qFromLittleEndian<uint64_t>(in);
        const uint64_t bit7 = word & kAllMarks, bit6 = (word << 1) & kAllMarks, bit5 = (word << 2) & kAllMarks;
        const uint64_t leads = bit7 & bit6 & ~bit5;  // C0..DF
        // C0 and C1 (overlong forms): leads whose bits 4 to 1 are all clear.
        const uint64_t overlong = leads & ~((word & 0x1E1E1E1E1E1E1E1Eu) + 0x7F7F7F7F7F7F7F7Fu) & kAllMarks;
        return {bit7 & ~bit6, leads & ~overlong, (bit7 & bit6 & bit5) | overlong};
    }

    // How many bytes are marked: their bits 7 summed into the top byte.
    static int MarkCount(uint64_t marks) { return static_cast<int>(((marks >> 7) * 0x0101010101010101u) >> 56); }
};

#ifdef FOLIVANT_UTF8_VECTOR
constexpr int kVectorBytes = 16;

// The bytes of a vector above a bound from 0x80 on, and every ASCII byte, as a mask of 16 bits:
// compared as signed numbers, the bytes from 0x80 on are negative, below ASCII.
unsigned Above(__m128i bytes, unsigned char byte) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(static_cast<char>(byte)))));
}

// Sixteen bytes in a vector of SSE2 (every x86-64 has it), each byte marked by a bit of its own.
struct VectorBlocks {
    static constexpr int kBytes = kVectorBytes;
    static constexpr int kMarkShift = 1;
    static constexpr uint64_t kAllMarks = 0xFFFF;

    static Utf8Classes Classify(const unsigned char* in) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const unsigned nonAscii = static_cast<unsigned>(_mm_movemask_epi8(bytes));
        const unsigned fromC0 = Above(bytes, 0xBF) & nonAscii, fromC2 = Above(bytes, 0xC1) & nonAscii;
        const unsigned fromE0 = Above(bytes, 0xDF) & nonAscii;
        return {nonAscii & ~fromC0, fromC2 & ~fromE0, fromE0 | (fromC0 & ~fromC2)};
    }

    static int MarkCount(uint64_t marks) {
        marks -= (marks >> 1) & 0x5555;
        marks = (marks & 0x3333) + ((marks >> 2) & 0x3333);
        marks = (marks + (marks >> 4)) & 0x0F0F;
        return static_cast<int>((marks + (marks >> 8)) & 0x1F);
    }
};
#endif

// Checks the characters that begin from begin on until one begins at or beyond end, adding
// their length in UTF-16 to units: where the next begins, or -1 when they are not valid UTF-8.
qsizetype CheckCharacters(const unsigned char* in, qsizetype size, qsizetype begin, qsizetype end, qsizetype& units) {
    qsizetype i = begin;
    while (i < end) {
        const unsigned char lead = in[i];
        // The bytes that may follow the lead as its second: narrower after E0, ED, F0 and F4.
        unsigned char low = 0x80, high = 0xBF;
        int length = 0;
        if (lead < 0x80) {
            length = 1;
        } else if (lead >= 0xC2 && lead < 0xE0) {
            length = 2;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead < 0xF5) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return -1;
        }
        if (length > 1 && (i + length > size || in[i + 1] < low || in[i + 1] > high)) return -1;
        for (int k = 2; k < length; ++k)
            if (!IsUtf8Continuation(in[i + k])) return -1;
        i += length;
        units += length == 4 ? 2 : 1;
    }
    return i;
}

// A block of ASCII and two-byte characters is valid when each continuation stands right
// behind a two-byte lead, and only there; anything else is checked character by character
// from where the character that the block is in begins.
template <typename Blocks>
qsizetype Utf16LengthOfUtf8In(const unsigned char* in, qsizetype size) {
    qsizetype units = 0;
    qsizetype i = 0;
    uint64_t pendingLead = 0;  // the mark of a first byte when the byte before i is a two-byte lead
    while (i + Blocks::kBytes <= size) {
        const Utf8Classes block = Blocks::Classify(in + i);
        if (block.others == 0) {
            const uint64_t behindLeads = ((block.twoByteLeads << Blocks::kMarkShift) | pendingLead) & Blocks::kAllMarks;
            if (block.continuations != behindLeads) return -1;
            units += Blocks::kBytes - Blocks::MarkCount(block.continuations);
            pendingLead = block.twoByteLeads >> (Blocks::kMarkShift * (Blocks::kBytes - 1));
            i += Blocks::kBytes;
            continue;
        }
        const qsizetype begin = pendingLead ? i - 1 : i;
        units -= pendingLead ? 1 : 0;
        pendingLead = 0;
        i = CheckCharacters(in, size, begin, i + Blocks::kBytes, units);
        if (i < 0) return -1;
    }
    units -= pendingLead ? 1 : 0;
    return CheckCharacters(in, size, pendingLead ? i - 1 : i, size, units) < 0 ? -1 : units;
}

// Decodes the character of valid UTF-8 that begins at in[i] to out; where the next begins.
qsizetype DecodeCharacter(const unsigned char* in, qsizetype i, char16_t*& out) {
    const unsigned lead = in[i];
    if (lead < 0x80) {
        *out++ = static_cast<char16_t>(lead);
        return i + 1;
    }
    if (lead < 0xE0) {
        *out++ = static_cast<char16_t>(((lead & 0x1F) << 6) | (in[i + 1] & 0x3F));
        return i + 2;
    }
    if (lead < 0xF0) {
        *out++ = static_cast<char16_t>(((lead & 0x0F) << 12) | ((in[i + 1] & 0x3F) << 6) | (in[i + 2] & 0x3F));
        return i + 3;
    }
    const char32_t c =
        (((lead & 0x07) << 18) | ((in[i + 1] & 0x3F) << 12) | ((in[i + 2] & 0x3F) << 6) | (in[i + 3] & 0x3F)) - 0x10000;
    *out++ = static_cast<char16_t>(0xD800 + (c >> 10));
    *out++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    return i + 4;
}

// Decodes the valid UTF-8 from in[i] to the end to out: eight ASCII bytes at once, anything
// else a character at a time.
void DecodeValidUtf8From(const unsigned char* in, qsizetype i, qsizetype size, char16_t* out) {
    constexpr int kWordBytes = PortableBlocks::kBytes;
    while (i < size) {
        if (in[i] < 0x80 && i + kWordBytes <= size &&
            (qFromLittleEndian<uint64_t>(in + i) & PortableBlocks::kAllMarks) == 0) {
            for (int k = 0; k < kWordBytes; ++k) out[k] = in[i + k];
            i += kWordBytes, out += kWordBytes;
        } else {
            i = DecodeCharacter(in, i, out);
        }
    }
}

#ifdef FOLIVANT_UTF8_VECTOR
// For each set of kept units among eight of 16 bits (bit k for unit k), the shuffle of bytes
// that moves them, in order, to the front, and how many they are.
struct Compaction {
    std::array<std::array<unsigned char, 16>, 256> shuffles{};
    std::array<unsigned char, 256> counts{};
};

constexpr Compaction MakeCompaction() {
    Compaction compaction;
    for (int kept = 0; kept < 256; ++kept) {
        int count = 0;
        for (int unit = 0; unit < 8; ++unit) {
            if ((kept >> unit & 1) == 0) continue;
            compaction.shuffles[kept][2 * count] = static_cast<unsigned char>(2 * unit);
            compaction.shuffles[kept][2 * count + 1] = static_cast<unsigned char>(2 * unit + 1);
            ++count;
        }
        for (int rest = 2 * count; rest < 16; ++rest) compaction.shuffles[kept][rest] = 0x80;  // a zero byte
        compaction.counts[kept] = static_cast<unsigned char>(count);
    }
    return compaction;
}

constexpr Compaction kCompaction = MakeCompaction();

// Eight bytes widened to units of 16 bits, each continuation made the character of its lead
// and itself (the units of leads are left over, to be dropped).
__m128i TwoByteCharacters(__m128i bytes, __m128i previous, __m128i continuations) {
    const __m128i combined = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(previous, _mm_set1_epi16(0x1F)), 6),
                                          _mm_and_si128(bytes, _mm_set1_epi16(0x3F)));
    return _mm_or_si128(_mm_and_si128(continuations, combined), _mm_andnot_si128(continuations, bytes));
}

// Sixteen bytes at a time: ASCII widened at once; the ASCII and two-byte characters that begin
// a block made into characters in place, the units of their leads then dropped by a shuffle;
// a character of three or four bytes on its own. A block writes up to sixteen units, whatever
// it decodes to: while fewer are left, the rest of the bytes go a character at a time.
__attribute__((target("ssse3"))) void DecodeValidUtf8Vector(const unsigned char* in, qsizetype size, char16_t* out,
                                                            qsizetype units) {
    char16_t* const end = out + units;
    const __m128i zero = _mm_setzero_si128();
    qsizetype i = 0;
    while (i + kVectorBytes <= size && end - out >= kVectorBytes) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const unsigned nonAscii = static_cast<unsigned>(_mm_movemask_epi8(bytes));
        if (nonAscii == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(bytes, zero));
            i += kVectorBytes, out += kVectorBytes;
            continue;
        }
        // The block's characters end before its first lead of three or four bytes, else before
        // a lead that ends it, else with it.
        const unsigned longLeads = Above(bytes, 0xDF) & nonAscii;
        const unsigned leads = Above(bytes, 0xBF) & nonAscii;
        const int taken = longLeads != 0                       ? __builtin_ctz(longLeads)
                          : (leads >> (kVectorBytes - 1)) != 0 ? kVectorBytes - 1
                                                               : kVectorBytes;
        const __m128i continuations = _mm_cmplt_epi8(bytes, _mm_set1_epi8(static_cast<char>(0xC0)));
        const __m128i previous = _mm_slli_si128(bytes, 1);
        const __m128i low = TwoByteCharacters(_mm_unpacklo_epi8(bytes, zero), _mm_unpacklo_epi8(previous, zero),
                                              _mm_unpacklo_epi8(continuations, continuations));
        const __m128i high = TwoByteCharacters(_mm_unpackhi_epi8(bytes, zero), _mm_unpackhi_epi8(previous, zero),
                                               _mm_unpackhi_epi8(continuations, continuations));
        const unsigned kept = ~leads & ((1u << taken) - 1), keptLow = kept & 0xFF, keptHigh = kept >> 8;
        const auto shuffle = [](unsigned units) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kCompaction.shuffles[units].data()));
        };
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(low, shuffle(keptLow)));
        out += kCompaction.counts[keptLow];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(high, shuffle(keptHigh)));
        out += kCompaction.counts[keptHigh];
        i += taken;
        // Long characters one at a time, as many as follow one another (CJK text is made of them).
        if (longLeads != 0) {
            do {
                i = DecodeCharacter(in, i, out);
            } while (i < size && in[i] >= 0xE0);
        }
    }
    DecodeValidUtf8From(in, i, size, out);
}
#endif

}  // namespace

bool HasVectorUtf8Way() {
#ifdef FOLIVANT_UTF8_VECTOR
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
#else
    return false;
#endif
}

Utf8Way FastestUtf8Way() { return HasVectorUtf8Way() ? Utf8Way::Vector : Utf8Way::Portable; }

qsizetype Utf16LengthOfUtf8(QByteArrayView bytes, [[maybe_unused]] Utf8Way way) {
    const auto* const in = reinterpret_cast<const unsigned char*>(bytes.data());
#ifdef FOLIVANT_UTF8_VECTOR
    if (way == Utf8Way::Vector) return Utf16LengthOfUtf8In<VectorBlocks>(in, bytes.size());
#endif
    return Utf16LengthOfUtf8In<PortableBlocks>(in, bytes.size());
}

void DecodeValidUtf8(QByteArrayView bytes, QChar* out, [[maybe_unused]] qsizetype units, [[maybe_unused]] Utf8Way way) {
    const auto* const in = reinterpret_cast<const unsigned char*>(bytes.data());
    char16_t* const next = reinterpret_cast<char16_t*>(out);
#ifdef FOLIVANT_UTF8_VECTOR
    if (way == Utf8Way::Vector && HasVectorUtf8Way()) return DecodeValidUtf8Vector(in, bytes.size(), next, units);
#endif
    DecodeValidUtf8From(in, 0, bytes.size(), next);
}
