#include "TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <array>

namespace {

// Windows-1251, bytes 0x80..0xFF; the one unassigned byte, 0x98, stands for U+0098 so
// that every byte of a file comes back unchanged when it is saved again.
constexpr std::array<char16_t, 128> kWindows1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

const QByteArray kUtf8Bom("\xEF\xBB\xBF");
const QByteArray kUtf16LeBom("\xFF\xFE");
const QByteArray kUtf16BeBom("\xFE\xFF");

QString DecodeWindows1251(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        text += value < 0x80 ? QChar(value) : QChar(kWindows1251High[value - 0x80]);
    }
    return text;
}

std::optional<QByteArray> EncodeWindows1251(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            bytes += static_cast<char>(c.unicode());
            continue;
        }
        auto found = std::find(kWindows1251High.begin(), kWindows1251High.end(), c.unicode());
        if (found == kWindows1251High.end()) return std::nullopt;
        bytes += static_cast<char>(0x80 + (found - kWindows1251High.begin()));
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
