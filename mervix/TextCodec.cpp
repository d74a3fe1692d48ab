/*
 * Turns a file's bytes into text for the editor and back, so that what was not edited can be saved
 * as it was. DecodeText decodes the bytes, has SplitLines set the line ends apart and gives the
 * editor lines joined by '\n'. For saving, WithLineEnds first puts the ends back by comparing the
 * edited lines with those read, and EncodeText then makes the bytes. Single-byte pages use
 * PageCharacter in both directions, which keeps decoding and encoding each other's reverse.
 */
#include "TextCodec.h"

#include <QHash>
#include <QStringEncoder>

namespace {

using Form = PlainTextEncoding::Form;

// The character of a byte in the page. A byte that the page leaves unassigned (0x98 in
// Windows-1251) stands for the control character of its number, so that every byte of a
// file comes back unchanged when it is saved.
QChar PageCharacter(unsigned char byte, const SingleByteCodePage& page) {
    const QChar c = DecodeByte(byte, page);
    return c == QChar::ReplacementCharacter ? QChar(byte) : c;
}

QString DecodePage(const QByteArray& bytes, const SingleByteCodePage& page) {
    // A byte gives exactly one UTF-16 unit, so the loop fills the whole uninitialized text.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (char byte : bytes) *out++ = PageCharacter(static_cast<unsigned char>(byte), page);
    return text;
}

std::optional<QByteArray> EncodePage(const QString& text, const SingleByteCodePage& page) {
    // Built with PageCharacter, so a control character that stands for an unassigned byte finds
    // its way back: U+0098 gives 0x98 in Windows-1251.
    QHash<char16_t, char> bytes;  // the byte of each character the page holds above ASCII
    for (int byte = 0x80; byte < 0x100; ++byte)
        bytes.insert(PageCharacter(static_cast<unsigned char>(byte), page).unicode(), static_cast<char>(byte));
    QByteArray encoded;
    encoded.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            encoded += static_cast<char>(c.unicode());
            continue;
        }
        const auto found = bytes.constFind(c.unicode());
        // One character without a byte refuses the whole text; nothing is replaced silently. A
        // character beyond U+FFFF fails here too, as its surrogates are looked up singly.
        if (found == bytes.constEnd()) return std::nullopt;
        encoded += *found;
    }
    return encoded;
}

// The end that the read text used most, "\r\n" before "\n" before "\r" when as often.
QString UsualLineEnd(const QStringList& ends) {
    // Stays the answer for a text without line ends.
    QString usual = QStringLiteral("\n");
    qsizetype most = 0;
    for (const QString& end : {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r")}) {
        const qsizetype count = ends.count(end);
        if (count > most) {
            most = count;
            usual = end;
        }
    }
    return usual;
}

}  // namespace

// There is always one line more than there are ends: "a\r\nb\n" gives the lines "a", "b", "" and
// the ends "\r\n", "\n". An empty text gives one empty line.
ReadLines SplitLines(const QString& text) {
    ReadLines read;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != '\n' && c != '\r') continue;
        read.lines += text.mid(start, i - start);
        const bool crlf = c == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
        read.ends += crlf ? QStringLiteral("\r\n") : QString(c);
        if (crlf) ++i;
        start = i + 1;
    }
    read.lines += text.mid(start);
    return read;
}

// Lines equal at the start and at the end keep their own ends, and new ones between them get the
// usual end. Read as "a\r\nb\nc" and edited to a, x, b, c, one line matches at the start and two
// at the end; x gets "\r\n", which wins the tie, and the result is "a\r\nx\r\nb\nc".
QString WithLineEnds(const QString& text, const ReadLines& read) {
    const QStringList lines = text.split('\n');
    const qsizetype readCount = read.lines.size();
    const qsizetype count = lines.size();
    qsizetype same = 0;  // unchanged lines at the start
    while (same < readCount && same < count && read.lines[same] == lines[same]) ++same;
    qsizetype sameAtEnd = 0;
    // The limits leave out lines already matched at the start, so no line is matched twice when
    // lines repeat.
    while (sameAtEnd < readCount - same && sameAtEnd < count - same &&
           read.lines[readCount - 1 - sameAtEnd] == lines[count - 1 - sameAtEnd])
        ++sameAtEnd;
    const QString usual = UsualLineEnd(read.ends);
    QString result;
    result.reserve(text.size() + count);
    for (qsizetype i = 0; i < count; ++i) {
        result += lines[i];
        if (i == count - 1) break;
        // The read line this one was, or -1 for a line that is new.
        qsizetype readLine = -1;
        // With as many lines as before, lines pair by position, so an edited line keeps its end
        // too.
        if (count == readCount || i < same)
            readLine = i;
        else if (i >= count - sameAtEnd)
            readLine = i - count + readCount;
        // The last line read has no end. When text is added behind it, readLine equals ends.size()
        // and the usual end is taken.
        result += readLine >= 0 && readLine < read.ends.size() ? read.ends[readLine] : usual;
    }
    return result;
}

DecodedText DecodeText(const QByteArray& bytes) { return DecodeText(bytes, DetectPlainTextEncoding(bytes)); }

DecodedText DecodeText(const QByteArray& bytes, const TextEncoding& encoding) {
    DecodedText decoded;
    decoded.encoding = encoding;
    const QString text = decoded.encoding.form == Form::SingleByte ? DecodePage(bytes, PageOf(decoded.encoding))
                                                                   : DecodePlainText(bytes, decoded.encoding);
    decoded.lines = SplitLines(text);
    decoded.text = decoded.lines.lines.join('\n');
    // Checked by encoding the text again, before its line ends are unified. An invalid UTF-8 byte
    // shown as U+FFFD comes back as three bytes, so the comparison fails; so does a refused
    // encoding.
    decoded.wholeInEncoding = EncodeText(text, decoded.encoding) == bytes;
    return decoded;
}

std::optional<QByteArray> EncodeText(const QString& text, const TextEncoding& encoding) {
    if (encoding.form == Form::SingleByte) return EncodePage(text, PageOf(encoding));
    QStringEncoder encoder(UnicodeEncodingOf(encoding.form), QStringConverter::Flag::Stateless);
    // encode() converts only when its result is stored in the QByteArray, so hasError() has to be
    // asked after this line.
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError()) return std::nullopt;
    // The encoder adds no byte order mark without the WriteBom flag, so the form's mark goes in
    // front here.
    return ByteOrderMark(encoding.form).toByteArray() + bytes;
}

QString EncodingName(const TextEncoding& encoding) {
    switch (encoding.form) {
        case Form::Utf8: return QStringLiteral("UTF-8");
        case Form::Utf8WithBom: return QStringLiteral("UTF-8 (с меткой BOM)");
        case Form::Utf16LeWithBom: return QStringLiteral("UTF-16LE");
        case Form::Utf16BeWithBom: return QStringLiteral("UTF-16BE");
        case Form::Utf16Le: return QStringLiteral("UTF-16LE (без метки BOM)");
        case Form::Utf16Be: return QStringLiteral("UTF-16BE (без метки BOM)");
        case Form::SingleByte: break;
    }
    // Only the single-byte form gets here; a page without a name of its own is named by number,
    // 1251 as "Windows-1251".
    switch (PageOf(encoding).number) {
        case 866: return QStringLiteral("CP866");
        case 10007: return QStringLiteral("Mac Cyrillic");
        case 20866: return QStringLiteral("KOI8-R");
        case 21866: return QStringLiteral("KOI8-U");
        case 28591: return QStringLiteral("ISO-8859-1");
        case 28595: return QStringLiteral("ISO-8859-5");
        default: return QStringLiteral("Windows-%1").arg(PageOf(encoding).number);
    }
}
