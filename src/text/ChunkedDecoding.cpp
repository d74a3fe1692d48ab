#include "text/ChunkedDecoding.h"

#include <QtEndian>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

// UTF-8 eight bytes at a time: the bytes of a word that are continuations, leads of two
// bytes (C2..DF), or anything else but ASCII (C0, C1, leads of three and four bytes, bytes
// that never occur), each marked by bit 7 of its byte. Words of ASCII and two-byte characters,
// as Cyrillic text is, are checked without a branch on each byte.
constexpr uint64_t kHighBits = 0x8080808080808080u;
constexpr int kWordBytes = 8;

struct Utf8Word {
    uint64_t continuations = 0;
    uint64_t twoByteLeads = 0;
    uint64_t others = 0;
};

Utf8Word ClassesOf(const unsigned char* in) {
    const uint64_t word = qFromLittleEndian<uint64_t>(in);
    const uint64_t bit7 = word & kHighBits, bit6 = (word << 1) & kHighBits, bit5 = (word << 2) & kHighBits;
    const uint64_t leads = bit7 & bit6 & ~bit5;  // C0..DF
    // C0 and C1 (overlong forms): leads whose bits 4 to 1 are all clear.
    const uint64_t overlong = leads & ~((word & 0x1E1E1E1E1E1E1E1Eu) + 0x7F7F7F7F7F7F7F7Fu) & kHighBits;
    return {bit7 & ~bit6, leads & ~overlong, (bit7 & bit6 & bit5) | overlong};
}

// How many bytes of a word are marked: their bits 7 summed into the top byte.
int MarkedBytes(uint64_t marks) { return static_cast<int>(((marks >> 7) * 0x0101010101010101u) >> 56); }

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Checks the characters that begin from begin on until one begins at or beyond end, adding
// their length in UTF-16 to units: where the next begins, or -1 when they are not valid
// UTF-8 as Qt's decoder holds it (no overlong form, no surrogate, nothing beyond U+10FFFF,
// nothing cut short).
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
            if (!IsContinuation(in[i + k])) return -1;
        i += length;
        units += length == 4 ? 2 : 1;
    }
    return i;
}

// The length in UTF-16 of the bytes when they are valid UTF-8, else -1.
qsizetype Utf16LengthOfUtf8(QByteArrayView bytes) {
    const auto* const in = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype units = 0;
    qsizetype i = 0;
    uint64_t pendingLead = 0;  // 0x80 when the byte before i is a two-byte lead
    while (i + kWordBytes <= size) {
        const Utf8Word word = ClassesOf(in + i);
        if (word.others == 0) {
            // Each continuation right behind a two-byte lead, and only there.
            if (word.continuations != ((word.twoByteLeads << 8) | pendingLead)) return -1;
            units += kWordBytes - MarkedBytes(word.continuations);
            pendingLead = word.twoByteLeads >> 56;
            i += kWordBytes;
            continue;
        }
        // Character by character from where the one that the word is in begins.
        const qsizetype begin = pendingLead ? i - 1 : i;
        units -= pendingLead ? 1 : 0;
        pendingLead = 0;
        i = CheckCharacters(in, size, begin, i + kWordBytes, units);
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

// Decodes bytes that are valid UTF-8 to out.
void DecodeValidUtf8(QByteArrayView bytes, QChar* out) {
    const auto* const in = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    char16_t* next = reinterpret_cast<char16_t*>(out);
    for (qsizetype i = 0; i < size;) {
        if (in[i] < 0x80 && i + kWordBytes <= size && (qFromLittleEndian<uint64_t>(in + i) & kHighBits) == 0) {
            for (int k = 0; k < kWordBytes; ++k) next[k] = in[i + k];
            i += kWordBytes, next += kWordBytes;
        } else {
            i = DecodeCharacter(in, i, next);
        }
    }
}

// The byte-order mark of a Unicode encoding.
QByteArrayView EncodingMark(QStringConverter::Encoding encoding) {
    using Form = PlainTextEncoding::Form;
    if (encoding == QStringConverter::Utf16LE) return ByteOrderMark(Form::Utf16LeWithBom);
    if (encoding == QStringConverter::Utf16BE) return ByteOrderMark(Form::Utf16BeWithBom);
    return ByteOrderMark(Form::Utf8WithBom);
}

}  // namespace

ChunkedDecoder::ChunkedDecoder(const PlainTextEncoding& encoding, platform::WorkerPool& pool)
    : form_(encoding.form), page_(&PageOf(encoding)), unicode_(UnicodeEncodingOf(encoding.form)), pool_(pool) {}

qsizetype ChunkedDecoder::MostCharacters(qsizetype bytes) const {
    // UTF-16: a unit for each two bytes, and U+FFFD for a last odd byte.
    if (form_ != PlainTextEncoding::Form::SingleByte && unicode_ != QStringConverter::Utf8) return bytes / 2 + 1;
    return bytes;
}

qint64 ChunkedDecoder::FewestCharacters(qint64 bytes) const {
    if (form_ == PlainTextEncoding::Form::SingleByte) return bytes;
    return unicode_ == QStringConverter::Utf8 ? bytes / 3 : bytes / 2;
}

qsizetype ChunkedDecoder::ChunkStart(QByteArrayView piece, qsizetype nominal) const {
    if (form_ == PlainTextEncoding::Form::SingleByte || unicode_ != QStringConverter::Utf8) return nominal;
    qsizetype start = nominal;
    while (start > nominal - (kLongestUtf8Sequence - 1) && IsContinuation(static_cast<unsigned char>(piece[start])))
        --start;
    return start;
}

qsizetype ChunkedDecoder::Count(QByteArrayView chunk, bool endsBook) const {
    if (form_ == PlainTextEncoding::Form::SingleByte) return chunk.size();
    if (unicode_ == QStringConverter::Utf8) return Utf16LengthOfUtf8(chunk);
    return chunk.size() / 2 + (endsBook && chunk.size() % 2 != 0);
}

void ChunkedDecoder::DecodeChunk(QByteArrayView chunk, bool endsBook, QChar* out) const {
    if (form_ == PlainTextEncoding::Form::SingleByte) {
        DecodeSingleByteInto(chunk, *page_, out);
    } else if (unicode_ == QStringConverter::Utf8) {
        DecodeValidUtf8(chunk, out);
    } else {
        const qsizetype units = chunk.size() / 2;
        const bool little = unicode_ == QStringConverter::Utf16LE;
        for (qsizetype i = 0; i < units; ++i) {
            const char* const unit = chunk.data() + 2 * i;
            out[i] = QChar(little ? qFromLittleEndian<char16_t>(unit) : qFromBigEndian<char16_t>(unit));
        }
        // A last byte without its pair, as the whole text's decoder reads it.
        if (endsBook && chunk.size() % 2 != 0) out[units] = QChar::ReplacementCharacter;
    }
}

std::optional<qsizetype> ChunkedDecoder::Decode(QByteArrayView piece, bool last, QChar* out) {
    qsizetype begin = 0;
    if (atTextStart_ && !piece.isEmpty()) {
        atTextStart_ = false;
        if (form_ != PlainTextEncoding::Form::SingleByte && piece.startsWith(EncodingMark(unicode_)))
            begin = EncodingMark(unicode_).size();
    }
    std::vector<qsizetype> starts{begin};
    for (qsizetype nominal = kDecodeChunkSize; nominal < piece.size(); nominal += kDecodeChunkSize)
        starts.push_back(std::max(starts.back(), ChunkStart(piece, nominal)));
    starts.push_back(piece.size());
    const int chunks = static_cast<int>(starts.size()) - 1;
    const auto chunk = [&](int k) { return piece.sliced(starts[k], starts[k + 1] - starts[k]); };
    const auto endsBook = [&](int k) { return last && k == chunks - 1; };

    // Each chunk's length, then where it goes: the lengths summed before it.
    const auto run = [&](const std::function<void(int)>& part) {
        if (piece.size() >= kParallelPieceSize) return pool_.Run(chunks, part);
        for (int k = 0; k < chunks; ++k) part(k);
    };
    std::vector<qsizetype> places(static_cast<size_t>(chunks) + 1, 0);
    run([&](int k) { places[k + 1] = Count(chunk(k), endsBook(k)); });
    if (std::find(places.begin(), places.end(), -1) != places.end()) return std::nullopt;
    for (int k = 0; k < chunks; ++k) places[k + 1] += places[k];
    run([&](int k) { DecodeChunk(chunk(k), endsBook(k), out + places[k]); });
    return places.back();
}
