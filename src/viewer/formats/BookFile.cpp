#include "viewer/formats/BookFile.h"

#include "text/PlainTextDecoding.h"
#include "viewer/formats/EpubReader.h"
#include "viewer/formats/FictionBookReader.h"
#include "viewer/formats/NotABook.h"
#include "viewer/formats/RtfReader.h"
#include "viewer/formats/ZipArchive.h"

#include <optional>

namespace {

constexpr char kRichTextSignature[] = "{\\rtf";

[[noreturn]] void Refuse(const QString& reason) { throw UnreadableBookContent(reason.toStdString()); }

BookText ParseArchive(const QByteArray& bytes) {
    {
        const ZipReader archive(bytes);
        if (!archive.Entries()) Refuse(DamagedArchiveRefusal());
        if (IsEpub(archive)) return ReadEpub(archive, kMaxUnpackedBookSize);
    }
    const ArchivedBook archived = FictionBookInArchive(bytes, kMaxUnpackedBookSize);
    if (!archived.refusal.isEmpty()) Refuse(archived.refusal);
    if (archived.found) return ReadFictionBook(archived.book);
    Refuse(ArchiveWithoutBook(ZipReader(bytes)));
}

}  // namespace

BookText ParseBook(const QByteArray& bytes) {
    if (const std::optional<QString> other = OtherKindOfFile(bytes)) Refuse(*other);
    if (bytes.startsWith(kRichTextSignature)) return ReadRtf(bytes);
    if (IsZipArchive(bytes)) return ParseArchive(bytes);
    if (IsFictionBook(bytes)) return ReadFictionBook(bytes);
    QString text = DecodePlainText(bytes);
    if (const std::optional<QString> binary = BinaryData(text)) Refuse(*binary);
    return PlainBookText(std::move(text));
}
