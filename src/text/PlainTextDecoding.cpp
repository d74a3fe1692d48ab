#include "text/PlainTextDecoding.h"

#include "text/BookBytes.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstring>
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

// Where a block of text in the form is cut, the rest carried over to the next block, so
// that no character is split: before the last character that begins in the last four bytes
// in UTF-8, at an even offset in UTF-16.
qsizetype CarryFrom(QByteArrayView block, PlainTextEncoding::Form form) {
    if (form == PlainTextEncoding::Form::SingleByte) return block.size();
    if (UnicodeEncodingOf(form) != QStringConverter::Utf8) return block.size() & ~qsizetype{1};
    for (qsizetype i = block.size() - 1; i >= std::max<qsizetype>(block.size() - kLongestUtf8Sequence, 0); --i)
        if ((block[i] & 0xC0) != 0x80) return i;
    return block.size();
}

// The text of the file in the encoding, decoded block by block from first, the block just
// read, into one buffer; nothing when stopAtError and bytes not valid in the encoding are met.
std::optional<QString> DecodeBlocks(BookFileReader& file, QByteArray first, const PlainTextEncoding& encoding,
                                    bool stopAtError) {
    using Flag = QStringConverter::Flag;
    const bool singleByte = encoding.form == PlainTextEncoding::Form::SingleByte;
    const QStringConverter::Encoding unicode = UnicodeEncodingOf(encoding.form);
    // A decoder leaves out a byte-order mark at the start of each block: only the first
    // block's is the text's; the decoder of the others keeps it as the character it is.
    QStringDecoder firstDecoder(unicode, Flag::Stateless);
    QStringDecoder restDecoder(unicode, Flag::Stateless | Flag::ConvertInitialBom);
    QString text;
    // No more characters than bytes (half as many in UTF-16), and the room a decoder asks
    // for beyond them: the text is never moved to a larger buffer, and what is not written
    // to is never touched.
    constexpr qsizetype kDecoderSlack = 16;
    text.reserve((unicode == QStringConverter::Utf8 ? file.Size() : file.Size() / 2) + kDecoderSlack);
    QByteArray block = std::move(first);
    qsizetype from = std::min(block.size(), ByteOrderMark(encoding.form).size());
    bool started = false;
    for (bool last = false;; from = 0) {
        const qsizetype cut = last ? block.size() : std::max(from, CarryFrom(block, encoding.form));
        const QByteArrayView piece = QByteArrayView(block).sliced(from, cut - from);
        const qsizetype written = text.size();
        if (singleByte) {
            text.resize(written + piece.size());
            DecodeSingleByteInto(piece, PageOf(encoding), text.data() + written);
        } else if (!piece.isEmpty()) {
            QStringDecoder& decoder = started ? restDecoder : firstDecoder;
            started = true;
            // A last byte of UTF-16 without its pair is one U+FFFD, as in the whole text's
            // decoding (the decoder drops it when it comes alone).
            const bool oddByte = last && unicode != QStringConverter::Utf8 && piece.size() % 2 != 0;
            const QByteArrayView pairs = oddByte ? piece.chopped(1) : piece;
            text.resize(written + decoder.requiredSpace(pairs.size()) + 1);
            QChar* end = decoder.appendToBuffer(text.data() + written, pairs);
            if (oddByte) *end++ = QChar::ReplacementCharacter;
            text.resize(end - text.constData());
            if (stopAtError && decoder.hasError()) return std::nullopt;
        }
        if (last) break;
        // What the cut left moves to the front, and the next block is read behind it.
        const qsizetype carried = block.size() - cut;
        std::memmove(block.data(), block.constData() + cut, static_cast<size_t>(carried));
        block.resize(carried + kBookBlockSize);
        block.truncate(carried + file.ReadInto(block.data() + carried, kBookBlockSize));
        last = block.size() == carried;
    }
    return text;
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

QString DecodePlainTextFile(BookFileReader& file, QByteArray first) {
    using Form = PlainTextEncoding::Form;
    if (!first.startsWith(kUtf8Bom) && !UnmarkedUtf16Form(first) && StartsAsUtf8(first)) {
        const qsizetype firstSize = first.size();
        if (std::optional<QString> text = DecodeBlocks(file, std::move(first), {Form::Utf8}, true))
            return *std::move(text);
        file.Rewind();
        first = file.Read(firstSize);
        const PlainTextEncoding encoding{Form::SingleByte, &DetectSingleBytePage(first)};
        return *DecodeBlocks(file, std::move(first), encoding, false);
    }
    const PlainTextEncoding encoding = DetectPlainTextEncoding(first);
    // Bytes not valid in UTF-8 come out as the whole text's decoder makes them, which blocks
    // decoded apart need not match.
    const bool whole = encoding.form == Form::Utf8WithBom;
    if (std::optional<QString> text = DecodeBlocks(file, std::move(first), encoding, whole)) return *std::move(text);
    file.Rewind();
    return DecodePlainText(file.ReadRest(), encoding);
}
