#include "TextCodec.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>

#include "viewer/CodePages.h"

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");
const QByteArray kUtf16LeBom("\xFF\xFE");
const QByteArray kUtf16BeBom("\xFE\xFF");

// The character of a byte in Windows-1251. The one byte the page leaves unassigned, 0x98,
// stands for U+0098, so that every byte of a file comes back unchanged when it is saved.
QChar Windows1251Character(unsigned char byte) {
    const QChar c = DecodeByte(byte, RussianWindowsCodePage());
    return c == QChar::ReplacementCharacter ? QChar(byte) : c;
}

QString DecodeWindows1251(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (char byte : bytes) text += Windows1251Character(static_cast<unsigned char>(byte));
    return text;
}

// The byte of each character that Windows-1251 holds above ASCII.
const QHash<char16_t, char>& Windows1251Bytes() {
    static const QHash<char16_t, char> bytes = [] {
        QHash<char16_t, char> table;
        for (int byte = 0x80; byte < 0x100; ++byte) {
            table.insert(Windows1251Character(static_cast<unsigned char>(byte)).unicode(), static_cast<char>(byte));
        }
        return table;
    }();
    return bytes;
}

std::optional<QByteArray> EncodeWindows1251(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            bytes += static_cast<char>(c.unicode());
            continue;
        }
        const auto found = Windows1251Bytes().constFind(c.unicode());
        if (found == Windows1251Bytes().constEnd()) return std::nullopt;
        bytes += *found;
    }
    return bytes;
}

// Decodes with a converter of Qt's; nothing when the bytes are not valid in it.
std::optional<QString> DecodeStrictly(QStringConverter::Encoding encoding, const QByteArray& bytes) {
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

QByteArray Bom(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8Bom: return kUtf8Bom;
        case TextEncoding::Utf16Le: return kUtf16LeBom;
        case TextEncoding::Utf16Be: return kUtf16BeBom;
        default: return {};
    }
}

// The end that the read text used most, "\r\n" before "\n" before "\r" when as often.
QString UsualLineEnd(const QStringList& ends) {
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

QString WithLineEnds(const QString& text, const ReadLines& read) {
    const QStringList lines = text.split('\n');
    const qsizetype readCount = read.lines.size();
    const qsizetype count = lines.size();
    qsizetype same = 0;  // unchanged lines at the start
    while (same < readCount && same < count && read.lines[same] == lines[same]) ++same;
    qsizetype sameAtEnd = 0;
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
        if (count == readCount || i < same)
            readLine = i;
        else if (i >= count - sameAtEnd)
            readLine = i - count + readCount;
        result += readLine >= 0 && readLine < read.ends.size() ? read.ends[readLine] : usual;
    }
    return result;
}

DecodedText DecodeText(const QByteArray& bytes) {
    DecodedText decoded;
    std::optional<QString> text;
    if (bytes.startsWith(kUtf8Bom)) {
        decoded.encoding = TextEncoding::Utf8Bom;
        text = DecodeStrictly(QStringConverter::Utf8, bytes.mid(kUtf8Bom.size()));
    } else if (bytes.startsWith(kUtf16LeBom)) {
        decoded.encoding = TextEncoding::Utf16Le;
        text = DecodeStrictly(QStringConverter::Utf16LE, bytes.mid(kUtf16LeBom.size()));
    } else if (bytes.startsWith(kUtf16BeBom)) {
        decoded.encoding = TextEncoding::Utf16Be;
        text = DecodeStrictly(QStringConverter::Utf16BE, bytes.mid(kUtf16BeBom.size()));
    } else {
        decoded.encoding = TextEncoding::Utf8;
        text = DecodeStrictly(QStringConverter::Utf8, bytes);
    }
    if (!text) {
        // Not valid in the encoding it announces or seems to be in: read it byte by byte.
        decoded.encoding = TextEncoding::Windows1251;
        text = DecodeWindows1251(bytes);
    }
    decoded.lines = SplitLines(*text);
    decoded.text = decoded.lines.lines.join('\n');
    return decoded;
}

std::optional<QByteArray> EncodeText(const QString& text, TextEncoding encoding) {
    if (encoding == TextEncoding::Windows1251) return EncodeWindows1251(text);
    QStringConverter::Encoding qtEncoding = QStringConverter::Utf8;
    if (encoding == TextEncoding::Utf16Le) qtEncoding = QStringConverter::Utf16LE;
    if (encoding == TextEncoding::Utf16Be) qtEncoding = QStringConverter::Utf16BE;
    QStringEncoder encoder(qtEncoding, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError()) return std::nullopt;
    return Bom(encoding) + bytes;
}
