#include "viewer/formats/BookFile.h"

#include "viewer/formats/FictionBookReader.h"
#include "text/PlainTextDecoding.h"
#include "viewer/formats/RtfReader.h"
#include "viewer/formats/ZipArchive.h"

namespace {
constexpr char kRichTextSignature[] = "{\\rtf";
}  // namespace

BookText ParseBook(const QByteArray& bytes) {
    if (bytes.startsWith(kRichTextSignature)) return ReadRtf(bytes);
    if (IsZipArchive(bytes)) {
        const ArchivedBook archived = FictionBookInArchive(bytes, kMaxUnpackedBookSize);
        if (!archived.refusal.isEmpty()) throw UnreadableBookContent(archived.refusal.toStdString());
        if (archived.found) return ReadFictionBook(archived.book);
    } else if (IsFictionBook(bytes)) {
        return ReadFictionBook(bytes);
    }
    return PlainBookText(DecodePlainText(bytes));
}
