#include "text/PlainTextDecoding.h"

#include "platform/WorkerPool.h"
#include "text/BookBytes.h"
#include "text/ChunkedDecoding.h"

#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <memory>
#include <type_traits>
#include <vector>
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
    if (end < bytes.size()) end = Utf8CharacterStart(bytes, end);
    return bytes.first(end).isValidUtf8();
}

// Where a piece of text in the form is cut, the rest carried over to the next piece, so
// that no character is split: before the last character that begins in the last four bytes
// in UTF-8, at an even offset in UTF-16.
qsizetype CarryFrom(QByteArrayView block, PlainTextEncoding::Form form) {
    if (form == PlainTextEncoding::Form::SingleByte) return block.size();
    if (UnicodeEncodingOf(form) != QStringConverter::Utf8) return block.size() & ~qsizetype{1};
    for (qsizetype i = block.size() - 1; i >= std::max<qsizetype>(block.size() - kLongestUtf8Sequence, 0); --i)
        if (!IsUtf8Continuation(static_cast<unsigned char>(block[i]))) return i;
    return block.size();
}

// A book is decoded on one thread for each megabyte of it, up to the cores the process may
// use: a small book on the calling thread alone.
constexpr qint64 kBytesPerDecodingThread = qint64{1024} * 1024;

int DecodingThreads(qint64 bytes) {
    return static_cast<int>(std::clamp<qint64>(bytes / kBytesPerDecodingThread, 1, platform::UsableCoreCount()));
}
// The most bytes read at once into the text's buffer, and the block that the last bytes are
// read in when too few are left to fit there.
constexpr qsizetype kMostStagedBytes = qsizetype{8} * 1024 * 1024;
constexpr qsizetype kTailBlockSize = kDecodeChunkSize;

// Reads wanted bytes of the file from offset on into out, in blocks on the pool's threads
// (a piece too short for them on the calling thread): how many were read, fewer only at the file's end. What follows a
// block that came short is left for the next reading: the file ended there when it was read.
qsizetype ReadInParallel(const BookFileReader& file, qint64 offset, char* out, qsizetype wanted,
                         platform::WorkerPool& pool) {
    if (wanted < kParallelPieceSize) return file.ReadAt(offset, out, wanted);
    const auto blockSize = [&](int k) { return std::min(kBookBlockSize, wanted - k * kBookBlockSize); };
    std::vector<qsizetype> read(static_cast<size_t>((wanted + kBookBlockSize - 1) / kBookBlockSize));
    pool.Run(static_cast<int>(read.size()), [&](int k) {
        read[k] = file.ReadAt(offset + k * kBookBlockSize, out + k * kBookBlockSize, blockSize(k));
    });
    qsizetype total = 0;
    for (int k = 0; k < static_cast<int>(read.size()); ++k) {
        total += read[k];
        if (read[k] < blockSize(k)) break;
    }
    return total;
}

// The text of the file in the encoding, decoded piece by piece from first, the block just
// read; nothing when the encoding is UTF-8 and bytes not valid in it are met.
//
// The bytes after the first block are read, in blocks on all the threads, straight into the
// text's own buffer, beyond where their characters will go and not beyond where the rest of
// the text is to reach: the memory they take is the text's anyway, and no more is held
// beside it (but for a book whose later text takes more bytes a character than all before).
// The buffer has room for the most characters the file's bytes can make; what is never
// written to is never touched.
std::optional<QString> DecodeFile(const BookFileReader& file, QByteArray first, const PlainTextEncoding& encoding) {
    platform::WorkerPool pool(DecodingThreads(file.Size()));
    ChunkedDecoder decoder(encoding, pool);
    QString text;
    qsizetype written = 0;
    const auto makeRoom = [&](qsizetype characters) {
        if (characters <= text.size()) return;
        text.resize(written);
        text.reserve(std::max(characters, written + written / 2));
        text.resize(text.capacity());
    };
    // Decodes a piece to the end of the text, which has room for it.
    const auto decode = [&](QByteArrayView piece, bool last) {
        const std::optional<qsizetype> characters = decoder.Decode(piece, last, text.data() + written);
        if (characters) written += *characters;
        return characters.has_value();
    };
    makeRoom(decoder.MostCharacters(static_cast<qsizetype>(file.Size())) + 1);

    const qsizetype from = std::min(first.size(), ByteOrderMark(encoding.form).size());
    const qsizetype firstCut = std::max(from, CarryFrom(first, encoding.form));
    makeRoom(decoder.MostCharacters(firstCut - from));
    if (!decode(QByteArrayView(first).sliced(from, firstCut - from), false)) return std::nullopt;
    std::array<char, kLongestUtf8Sequence> carry{};
    qsizetype carried = first.size() - firstCut;
    std::copy(first.cbegin() + firstCut, first.cend(), carry.begin());
    qint64 consumed = first.size();
    first = QByteArray();

    QByteArray tail;
    for (;;) {
        const qint64 left = std::max<qint64>(file.Size() - consumed, 0);
        // The characters of the bytes read go before them, a terminating zero between.
        const auto stagedEnd = [&](qsizetype bytes) {
            return decoder.MostCharacters(carried + bytes) + 1 + (carried + bytes + 1) / 2;
        };
        // How far the rest of the text is to reach: as far as the text so far went for as many
        // bytes, less an eighth, and at least as far as the fewest characters the bytes make.
        const qint64 reach =
            std::max(decoder.FewestCharacters(left),
                     consumed > 0 ? static_cast<qint64>(static_cast<double>(left) * written / consumed * 7 / 8) : 0);
        qsizetype wanted = static_cast<qsizetype>(std::min<qint64>(left, kMostStagedBytes));
        while (wanted >= kTailBlockSize && stagedEnd(wanted) > reach) wanted /= 2;
        char* bytes = nullptr;
        if (wanted >= kTailBlockSize) {
            const qsizetype stage = written + decoder.MostCharacters(carried + wanted) + 1;
            makeRoom(written + stagedEnd(wanted));
            bytes = reinterpret_cast<char*>(text.data() + stage);
        } else {
            wanted = kTailBlockSize;
            makeRoom(written + decoder.MostCharacters(carried + wanted));
            tail.resize(carried + wanted);
            bytes = tail.data();
        }
        std::copy(carry.cbegin(), carry.cbegin() + carried, bytes);
        const qsizetype read = ReadInParallel(file, consumed, bytes + carried, wanted, pool);
        consumed += read;
        const bool last = read == 0;
        const QByteArrayView piece(bytes, carried + read);
        const qsizetype cut = last ? piece.size() : CarryFrom(piece, encoding.form);
        if (!decode(piece.first(cut), last)) return std::nullopt;
        if (last) break;
        carried = piece.size() - cut;
        std::copy(piece.cbegin() + cut, piece.cend(), carry.begin());
    }
    text.resize(written);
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

std::optional<QString> DecodeUtf8Text(QByteArrayView bytes) {
    if (bytes.isEmpty()) return QString();
    platform::WorkerPool pool(DecodingThreads(bytes.size()));
    ChunkedDecoder decoder({PlainTextEncoding::Form::Utf8}, pool);
    QString text(decoder.MostCharacters(bytes.size()), Qt::Uninitialized);
    const std::optional<qsizetype> written = decoder.Decode(bytes, true, text.data());
    if (!written) return std::nullopt;
    text.truncate(*written);
    return text;
}

QString DecodePlainTextFile(BookFileReader& file, QByteArray first) {
    using Form = PlainTextEncoding::Form;
    if (!first.startsWith(kUtf8Bom) && !UnmarkedUtf16Form(first) && StartsAsUtf8(first)) {
        const qsizetype firstSize = first.size();
        if (std::optional<QString> text = DecodeFile(file, std::move(first), {Form::Utf8})) return *std::move(text);
        file.Rewind();
        first = file.Read(firstSize);
        const PlainTextEncoding encoding{Form::SingleByte, &DetectSingleBytePage(first)};
        return *DecodeFile(file, std::move(first), encoding);
    }
    const PlainTextEncoding encoding = DetectPlainTextEncoding(first);
    // Bytes not valid in UTF-8 come out as the whole text's decoder makes them, which chunks
    // decoded apart need not match.
    if (std::optional<QString> text = DecodeFile(file, std::move(first), encoding)) return *std::move(text);
    file.Rewind();
    return DecodePlainText(file.ReadRest(), encoding);
}
