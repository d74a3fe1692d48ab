#include "text/ChunkedDecoding.h"

#include <QStringDecoder>
#include <QtEndian>
#include <algorithm>
#include <vector>

namespace {

constexpr int kLongestUtf8Sequence = 4;

bool IsUtf8Continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The length in UTF-16 of valid UTF-8: one unit for each character, two for one beyond the
// basic plane (four bytes, the first 0xF0 or above).
qsizetype Utf16LengthOfUtf8(QByteArrayView bytes) {
    const auto* const in = reinterpret_cast<const unsigned char*>(bytes.data());
    qsizetype units = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) units += ((in[i] & 0xC0) != 0x80) + (in[i] >= 0xF0);
    return units;
}

// The byte-order mark of a Unicode encoding, as its bytes.
QByteArrayView EncodingMark(QStringConverter::Encoding encoding) {
    if (encoding == QStringConverter::Utf16LE) return "\xFF\xFE";
    if (encoding == QStringConverter::Utf16BE) return "\xFE\xFF";
    return "\xEF\xBB\xBF";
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
    while (start > nominal - (kLongestUtf8Sequence - 1) && IsUtf8Continuation(piece[start])) --start;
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
        // The chunk is valid UTF-8: the decoder writes exactly its counted length. A mark
        // within the text is the character it is.
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        decoder.appendToBuffer(out, chunk);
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
    std::vector<qsizetype> places(static_cast<size_t>(chunks) + 1, 0);
    std::vector<char> valid(static_cast<size_t>(chunks), 1);
    const bool utf8 = form_ != PlainTextEncoding::Form::SingleByte && unicode_ == QStringConverter::Utf8;
    pool_.Run(chunks, [&](int k) {
        if (utf8) valid[k] = chunk(k).isValidUtf8();
        places[k + 1] = Count(chunk(k), endsBook(k));
    });
    if (std::find(valid.begin(), valid.end(), 0) != valid.end()) return std::nullopt;
    for (int k = 0; k < chunks; ++k) places[k + 1] += places[k];
    pool_.Run(chunks, [&](int k) { DecodeChunk(chunk(k), endsBook(k), out + places[k]); });
    return places.back();
}
