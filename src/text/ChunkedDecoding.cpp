/*
 * Turns a piece of a book's bytes into UTF-16 in two passes over the same chunks: Count measures
 * each one, a running sum turns the lengths into places, and DecodeChunk writes each chunk at its
 * place, so chunks can finish in any order. Pieces have to come in the book's order, since the
 * first that is not empty settles whether a mark is skipped.
 */
#include "text/ChunkedDecoding.h"

#include "text/Utf8Decoding.h"

#include <QtEndian>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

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
    // UTF-8 makes at most one unit a byte: even a four-byte sequence gives only two.
    return bytes;
}

qint64 ChunkedDecoder::FewestCharacters(qint64 bytes) const {
    if (form_ == PlainTextEncoding::Form::SingleByte) return bytes;
    // The sparsest UTF-8 is three bytes to a unit.
    return unicode_ == QStringConverter::Utf8 ? bytes / 3 : bytes / 2;
}

qsizetype ChunkedDecoder::ChunkStart(QByteArrayView piece, qsizetype nominal) const {
    // The nominal cut is even, so it splits no UTF-16 unit; a surrogate pair may be split, as
    // units are copied one by one.
    if (form_ == PlainTextEncoding::Form::SingleByte || unicode_ != QStringConverter::Utf8) return nominal;
    return Utf8CharacterStart(piece, nominal);
}

qsizetype ChunkedDecoder::Count(QByteArrayView chunk, bool endsBook) const {
    if (form_ == PlainTextEncoding::Form::SingleByte) return chunk.size();
    if (unicode_ == QStringConverter::Utf8) return Utf16LengthOfUtf8(chunk);
    // Seven bytes make 3 units, or 4 when they end the book.
    return chunk.size() / 2 + (endsBook && chunk.size() % 2 != 0);
}

void ChunkedDecoder::DecodeChunk(QByteArrayView chunk, bool endsBook, QChar* out, qsizetype characters) const {
    if (form_ == PlainTextEncoding::Form::SingleByte) {
        DecodeSingleByteInto(chunk, *page_, out);
    } else if (unicode_ == QStringConverter::Utf8) {
        DecodeValidUtf8(chunk, out, characters);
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
    // An empty piece leaves the flag set, so a mark in the next one is still found.
    if (atTextStart_ && !piece.isEmpty()) {
        atTextStart_ = false;
        if (form_ != PlainTextEncoding::Form::SingleByte && piece.startsWith(EncodingMark(unicode_)))
            begin = EncodingMark(unicode_).size();
    }
    std::vector<qsizetype> starts{begin};
    for (qsizetype nominal = kDecodeChunkSize; nominal < piece.size(); nominal += kDecodeChunkSize)
        starts.push_back(std::max(starts.back(), ChunkStart(piece, nominal)));
    // An empty piece still gives one chunk, of no bytes.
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
    // Each call writes only its own slot, so the threads need no lock.
    run([&](int k) { places[k + 1] = Count(chunk(k), endsBook(k)); });
    // Checked before the summing, which would hide a -1.
    if (std::find(places.begin(), places.end(), -1) != places.end()) return std::nullopt;
    // Lengths 5, 3 and 4 become places 0, 5, 8 and 12, the last being the total.
    for (int k = 0; k < chunks; ++k) places[k + 1] += places[k];
    run([&](int k) { DecodeChunk(chunk(k), endsBook(k), out + places[k], places[k + 1] - places[k]); });
    return places.back();
}
