/*
 * Tells content that is no book from its bytes, its archive entries or its decoded text, and words
 * the refusal the reader sees. Raw bytes are matched against fixed signatures first and then
 * against the Windows program header, archives by the entries they hold, and decoded text by its
 * share of control characters. Every reason is built by Refusal, so all of them read as one
 * sentence. An empty optional means only that the check found nothing against the data.
 */
#include "viewer/formats/NotABook.h"

#include <QtEndian>
#include <algorithm>
#include <iterator>

namespace {

constexpr char kProgramKind[] = "исполняемый файл (программа)";

// The bytes must stand exactly at offset, counted from the start of the file; kind is UTF-8 and is
// put into the sentence of Refusal.
struct Signature {
    qsizetype offset;
    QByteArrayView bytes;
    const char* kind;
};
// The last four rows are the 32-bit and 64-bit Mach-O magic numbers, each in both byte orders.
const Signature kSignatures[] = {
    {0, "\x89PNG\r\n\x1a\n", "картинка PNG"},
    {0, "\xFF\xD8\xFF", "картинка JPEG"},
    {0, "GIF87a", "картинка GIF"},
    {0, "GIF89a", "картинка GIF"},
    {0, "%PDF-", "документ PDF"},
    {0, "AT&TFORM", "документ DjVu"},
    {60, "BOOKMOBI", "книга MOBI/AZW"},
    {0, "\177ELF", kProgramKind},
    {0, QByteArrayView("\xFE\xED\xFA\xCE", 4), kProgramKind},
    {0, QByteArrayView("\xFE\xED\xFA\xCF", 4), kProgramKind},
    {0, QByteArrayView("\xCE\xFA\xED\xFE", 4), kProgramKind},
    {0, QByteArrayView("\xCF\xFA\xED\xFE", 4), kProgramKind},
};
// A Windows program: "MZ", and at the offset the 32-bit number at 0x3C gives, "PE\0\0".
constexpr char kDosSignature[] = "MZ";
constexpr qsizetype kPeOffsetField = 0x3C;
// The length is given because the signature ends in two zero bytes, at which a view made from the
// literal alone would stop.
constexpr QByteArrayView kPeSignature("PE\0\0", 4);

constexpr char kWordDocumentPath[] = "word/document.xml";
constexpr char kMimetypePath[] = "mimetype";
constexpr char kOpenDocumentText[] = "application/vnd.oasis.opendocument.text";
// Also a prefix of kOpenDocumentText, so the exact type has to be compared before this one.
constexpr char kOpenDocument[] = "application/vnd.oasis.opendocument.";

// The control characters looked for in the text's beginning, and the share of them (one
// in fifty) above which it is binary data; tab, line breaks and form feed are text.
constexpr qsizetype kControlProbeLength = 64 * 1024;
constexpr qsizetype kControlShare = 50;

QString Refusal(const QString& kind) {
    return QStringLiteral("Это %1; Folivant открывает только книги TXT, RTF, FB2 и EPUB").arg(kind);
}

bool IsWindowsProgram(QByteArrayView bytes) {
    // The offset field takes the bytes 0x3C to 0x3F, so at least 64 bytes are needed to read it.
    if (!StartsAsWindowsProgram(bytes) || bytes.size() < kPeOffsetField + 4) return false;
    const quint32 offset = qFromLittleEndian<quint32>(bytes.data() + kPeOffsetField);
    // The offset comes from the file and is checked before slicing; one equal to the size gives an
    // empty slice, which does not match.
    return offset <= static_cast<quint64>(bytes.size()) &&
           bytes.sliced(static_cast<qsizetype>(offset)).startsWith(kPeSignature);
}

bool IsControl(QChar c) {
    const char16_t code = c.unicode();
    return (code < 0x20 && code != u'\t' && code != u'\n' && code != u'\r' && code != u'\f') || code == 0x7F;
}

}  // namespace

bool StartsAsWindowsProgram(QByteArrayView bytes) { return bytes.startsWith(kDosSignature); }

std::optional<QString> OtherKindOfFile(QByteArrayView bytes) {
    // The size is compared first because sliced needs an offset inside the data: a file of 59
    // bytes is never sliced at 60.
    for (const Signature& signature : kSignatures)
        if (bytes.size() >= signature.offset && bytes.sliced(signature.offset).startsWith(signature.bytes))
            return Refusal(QString::fromUtf8(signature.kind));
    if (IsWindowsProgram(bytes)) return Refusal(QString::fromUtf8(kProgramKind));
    return std::nullopt;
}

QString ArchiveWithoutBook(const ZipReader& archive) {
    if (archive.IndexOf(kWordDocumentPath) >= 0) return Refusal(QStringLiteral("документ Word (DOCX)"));
    const int mimetype = archive.IndexOf(kMimetypePath);
    // A mimetype entry holds one short line; a larger one is not unpacked and gets the general
    // reason.
    if (mimetype >= 0 && (*archive.Entries())[static_cast<size_t>(mimetype)].size < 256) {
        // An entry that cannot be read counts as an empty type, which matches neither comparison.
        const QByteArray type = archive.Read(mimetype).value_or(QByteArray()).trimmed();
        if (type == kOpenDocumentText) return Refusal(QStringLiteral("документ OpenDocument (ODT)"));
        if (type.startsWith(kOpenDocument)) return Refusal(QStringLiteral("документ OpenDocument"));
    }
    return Refusal(QStringLiteral("архив ZIP, в котором нет книги FB2 или EPUB"));
}

std::optional<QString> BinaryData(const QString& text) {
    const QStringView probe = QStringView(text).first(std::min(text.size(), kControlProbeLength));
    const qsizetype controls = std::count_if(probe.begin(), probe.end(), IsControl);
    // Multiplying avoids a rounded division: 1000 characters may hold 20 controls (20 * 50 =
    // 1000), and 21 are refused. An empty text gives 0 <= 0 and passes.
    if (controls * kControlShare <= probe.size()) return std::nullopt;
    return Refusal(QStringLiteral("двоичный файл, а не текст"));
}
