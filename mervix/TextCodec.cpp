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

}  // namespace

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
    decoded.crlf = text->contains("\r\n");
    if (decoded.crlf) text->replace("\r\n", "\n");
    decoded.text = *text;
    return decoded;
}

std::optional<QByteArray> EncodeText(const QString& text, TextEncoding encoding, bool crlf) {
    const QString lines = crlf ? QString(text).replace("\n", "\r\n") : text;
    if (encoding == TextEncoding::Windows1251) return EncodeWindows1251(lines);
    QStringConverter::Encoding qtEncoding = QStringConverter::Utf8;
    if (encoding == TextEncoding::Utf16Le) qtEncoding = QStringConverter::Utf16LE;
    if (encoding == TextEncoding::Utf16Be) qtEncoding = QStringConverter::Utf16BE;
    QStringEncoder encoder(qtEncoding, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(lines);
    if (encoder.hasError()) return std::nullopt;
    return Bom(encoding) + bytes;
}
