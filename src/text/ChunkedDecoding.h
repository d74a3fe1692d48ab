#pragma once
// Decoding a piece of a plain-text book's bytes in chunks on all the pool's threads: the
// chunks are cut between characters, their lengths in UTF-16 counted (and UTF-8 checked)
// in parallel, then each is decoded in parallel straight into its place in the text.

#include <QByteArrayView>
#include <QChar>
#include <optional>

#include "platform/WorkerPool.h"
#include "text/PlainTextDecoding.h"
#include "text/Utf8Decoding.h"

// Where the chunks of a piece are cut: at every multiple of this size from the piece's
// start, moved back to the start of the character it would split.
constexpr qsizetype kDecodeChunkSize = qsizetype{64} * 1024;

// A piece shorter than this is decoded on the calling thread alone: for so little, waking
// the pool's threads costs about what they save.
constexpr qsizetype kParallelPieceSize = qsizetype{1024} * 1024;

class ChunkedDecoder {
public:
    // The encoding is Utf8, Utf8WithBom, one of the UTF-16 forms or SingleByte.
    ChunkedDecoder(const PlainTextEncoding& encoding, platform::WorkerPool& pool);

    // Decodes the next piece of the book to out, which has room for MostCharacters(piece.size()):
    // the number of characters written, or nothing when a UTF-8 text's bytes are not valid
    // UTF-8. The pieces follow the book's byte-order mark, each ends between characters unless
    // it is the last; a mark that begins the first of them is left out, as a decoder does.
    std::optional<qsizetype> Decode(QByteArrayView piece, bool last, QChar* out);

    // The most characters that bytes of the encoding can decode to, and the fewest (bounds
    // for how much room the text needs and how far it surely reaches).
    qsizetype MostCharacters(qsizetype bytes) const;
    qint64 FewestCharacters(qint64 bytes) const;

private:
    qsizetype ChunkStart(QByteArrayView piece, qsizetype nominal) const;
    // The characters of a chunk; -1 when a UTF-8 chunk is not valid UTF-8.
    qsizetype Count(QByteArrayView chunk, bool endsBook) const;
    // Decodes a chunk of the book to out, which has room for its characters.
    void DecodeChunk(QByteArrayView chunk, bool endsBook, QChar* out, qsizetype characters) const;

    PlainTextEncoding::Form form_;
    const SingleByteCodePage* page_;
    QStringConverter::Encoding unicode_;
    platform::WorkerPool& pool_;
    bool atTextStart_ = true;
};
