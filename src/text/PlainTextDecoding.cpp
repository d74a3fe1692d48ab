#include "text/PlainTextDecoding.h"

#include <QStringDecoder>
#include <algorithm>
#include <memory>
#include <type_traits>
#include <uchardet/uchardet.h>

namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr char kUtf16LeBom[] = "\xFF\xFE";
constexpr char kUtf16BeBom[] = "\xFE\xFF";
// Charset detection looks at the beginning of the book only: a book keeps to one code
// page, this much text settles the guess, and the detector is slow (a few MB a second).
constexpr qsizetype kDetectionSampleSize = 16 * 1024;
// How much of a book without a byte-order mark is checked for UTF-8 before the whole of it
// is decoded as UTF-8: a single-byte book fails the check within its first words.
constexpr qsizetype kUtf8ProbeSize = 64 * 1024;
constexpr int kLongestUtf8Sequence = 4;
// UTF-16 without a mark: how much is looked at, the high bytes of Latin and Cyrillic
// letters, and the share of the characters (one in twenty) that may be neither, or have a
// zero low byte.
constexpr qsizetype kUtf16ProbeSize = 64 * 1024;
constexpr char kLatinHighByte = 0x00;
constexpr char kCyrillicHighByte = 0x04;
constexpr qsizetype kUtf16OutlierShare = 20;

// Whether the bytes are UTF-16 with the high byte of each character at offset high (0 for
// big endian, 1 for little endian) within its two bytes.
bool HasUtf16Pattern(QByteArrayView bytes, int high) {
    const qsizetype pairs = std::min(bytes.size(), kUtf16ProbeSize) / 2;
    if (pairs == 0) return false;
    qsizetype outliers = 0;
    for (qsizetype i = 0; i < pairs; ++i) {
        const char highByte = bytes[2 * i + high];
        const char lowByte = bytes[2 * i + 1 - high];
        if ((highByte != kLatinHighByte && highByte != kCyrillicHighByte) || lowByte == 0) ++outliers;
    }
    return outliers * kUtf16OutlierShare <= pairs;
}

const SingleByteCodePage& DetectSingleBytePage(QByteArrayView bytes) {
    const std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(uchardet_new(),
                                                                                            uchardet_delete);
    const QByteArrayView sample = bytes.first(std::min(bytes.size(), kDetectionSampleSize));
    if (detector && uchardet_handle_data(detector.get(), sample.data(), static_cast<size_t>(sample.size())) == 0) {
        uchardet_data_end(detector.get());
        if (const SingleByteCodePage* page = CodePageByName(uchardet_get_charset(detector.get()))) return *page;
    }
    return RussianWindowsCodePage();
}

// Whether the book's first bytes, cut before a character that they would split, are valid UTF-8.
bool StartsAsUtf8(QByteArrayView bytes) {
    qsizetype end = std::min(bytes.size(), kUtf8ProbeSize);
    for (int back = 1; back < kLongestUtf8Sequence && end < bytes.size() && (bytes[end] & 0xC0) == 0x80; ++back) --end;
    return bytes.first(end).isValidUtf8();
}

}  // namespace

QString DecodeUnicode(QByteArrayView bytes, QStringConverter::Encoding encoding) {
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

std::optional<PlainTextEncoding::Form> ByteOrderMarkForm(QByteArrayView bytes) {
    using Form = PlainTextEncoding::Form;
    if (bytes.startsWith(kUtf8Bom)) return Form::Utf8WithBom;
    if (bytes.startsWith(kUtf16LeBom)) return Form::Utf16LeWithBom;
    if (bytes.startsWith(kUtf16BeBom)) return Form::Utf16BeWithBom;
    return std::nullopt;
}

std::optional<PlainTextEncoding::Form> UnmarkedUtf16Form(QByteArrayView bytes) {
    if (HasUtf16Pattern(bytes, 1)) return PlainTextEncoding::Form::Utf16Le;
    if (HasUtf16Pattern(bytes, 0)) return PlainTextEncoding::Form::Utf16Be;
    return std::nullopt;
}

PlainTextEncoding DetectPlainTextEncoding(QByteArrayView bytes) {
    using Form = PlainTextEncoding::Form;
    if (const std::optional<Form> marked = ByteOrderMarkForm(bytes)) return {*marked};
    if (const std::optional<Form> unmarked = UnmarkedUtf16Form(bytes)) return {*unmarked};
    if (bytes.isValidUtf8()) return {Form::Utf8};
    return {Form::SingleByte, &DetectSingleBytePage(bytes)};
}

QByteArrayView ByteOrderMark(PlainTextEncoding::Form form) {
    switch (form) {
        case PlainTextEncoding::Form::Utf8WithBom: return kUtf8Bom;
        case PlainTextEncoding::Form::Utf16LeWithBom: return kUtf16LeBom;
        case PlainTextEncoding::Form::Utf16BeWithBom: return kUtf16BeBom;
        default: return {};
    }
}

QStringConverter::Encoding UnicodeEncodingOf(PlainTextEncoding::Form form) {
    switch (form) {
        case PlainTextEncoding::Form::Utf16LeWithBom:
        case PlainTextEncoding::Form::Utf16Le: return QStringConverter::Utf16LE;
        case PlainTextEncoding::Form::Utf16BeWithBom:
        case PlainTextEncoding::Form::Utf16Be: return QStringConverter::Utf16BE;
        default: return QStringConverter::Utf8;
    }
}

const SingleByteCodePage& PageOf(const PlainTextEncoding& encoding) {
    return encoding.page ? *encoding.page : RussianWindowsCodePage();
}

QString DecodePlainText(QByteArrayView bytes, const PlainTextEncoding& encoding) {
    const QByteArrayView text = bytes.sliced(std::min(bytes.size(), ByteOrderMark(encoding.form).size()));
    if (encoding.form == PlainTextEncoding::Form::SingleByte) return DecodeSingleByte(text, PageOf(encoding));
    return DecodeUnicode(text, UnicodeEncodingOf(encoding.form));
}

// A UTF-8 book without a byte-order mark is checked and decoded in one pass: the decoder
// tells whether it met bytes that are not UTF-8, and only then is the book read again in
// the single-byte page that detection finds.
QString DecodePlainText(QByteArrayView bytes) {
    // Latin UTF-16 is valid UTF-8 too (its zero bytes): it is told first.
    if (!bytes.startsWith(kUtf8Bom) && !UnmarkedUtf16Form(bytes) && StartsAsUtf8(bytes)) {
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        QString text = decoder.decode(bytes);
        if (!decoder.hasError()) return text;
        return DecodeSingleByte(bytes, DetectSingleBytePage(bytes));
    }
    return DecodePlainText(bytes, DetectPlainTextEncoding(bytes));
}
