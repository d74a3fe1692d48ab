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
    if (const QString unreadable = UnreadableArchivesRefusal(); !unreadable.isEmpty()) Refuse(unreadable);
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

// Whether a file that begins with these bytes, at least its first block, is read as plain
// text: it begins as no other format does. A Windows program's header may point beyond
// them, so such a beginning is read whole.
bool StartsAsPlainText(QByteArrayView bytes) {
    return !OtherKindOfFile(bytes) && !StartsAsWindowsProgram(bytes) && !bytes.startsWith(kRichTextSignature) &&
           !IsZipArchive(bytes) && !IsFictionBook(bytes);
}

BookText PlainTextBook(QString text) {
    if (const std::optional<QString> binary = BinaryData(text)) Refuse(*binary);
    return PlainBookText(std::move(text));
}

}  // namespace

BookText ReadBook(const std::string& pathBytes) {
    BookFileReader file(pathBytes);
    QByteArray first = file.Read(kBookBlockSize);
    if (!StartsAsPlainText(first)) {
        // Read again whole from the start rather than appended to, which would copy it.
        first.clear();
        file.Rewind();
        return ParseBook(file.ReadRest());
    }
    return PlainTextBook(DecodePlainTextFile(file, std::move(first)));
}

BookText ParseBook(const QByteArray& bytes) {
    if (const std::optional<QString> other = OtherKindOfFile(bytes)) Refuse(*other);
    if (bytes.startsWith(kRichTextSignature)) return ReadRtf(bytes);
    if (IsZipArchive(bytes)) return ParseArchive(bytes);
    if (IsFictionBook(bytes)) return ReadFictionBook(bytes);
    return PlainTextBook(DecodePlainText(bytes));
}
