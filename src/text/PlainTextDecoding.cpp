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

PlainTextEncoding DetectPlainTextEncoding(QByteArrayView bytes) {
    using Form = PlainTextEncoding::Form;
    if (const std::optional<Form> marked = ByteOrderMarkForm(bytes)) return {*marked};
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
        case PlainTextEncoding::Form::Utf16LeWithBom: return QStringConverter::Utf16LE;
        case PlainTextEncoding::Form::Utf16BeWithBom: return QStringConverter::Utf16BE;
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
    if (!bytes.startsWith(kUtf8Bom) && StartsAsUtf8(bytes)) {
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        QString text = decoder.decode(bytes);
        if (!decoder.hasError()) return text;
        return DecodeSingleByte(bytes, DetectSingleBytePage(bytes));
    }
    return DecodePlainText(bytes, DetectPlainTextEncoding(bytes));
}
