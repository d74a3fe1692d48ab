/*
 * Chooses the reader by the first bytes: the rich text signature leads to ReadRtf, anything else
 * to plain text decoding.
 */
#include "BookFile.h"

#include "viewer/PlainTextDecoding.h"
#include "viewer/RtfReader.h"

namespace {
constexpr char kRichTextSignature[] = "{\\rtf";
}  // namespace

BookText ParseBook(const QByteArray& bytes) {
    if (bytes.startsWith(kRichTextSignature)) return ReadRtf(bytes);
    return PlainBookText(DecodePlainText(bytes));
}
