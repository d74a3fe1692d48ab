#include "PlainTextDecoding.h"

#include "viewer/CodePages.h"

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

QString Decode(QByteArrayView bytes, QStringConverter::Encoding encoding) {
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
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

}  // namespace

QString DecodePlainText(QByteArrayView bytes) {
    if (bytes.startsWith(kUtf8Bom)) return Decode(bytes.sliced(3), QStringConverter::Utf8);
    if (bytes.startsWith(kUtf16LeBom)) return Decode(bytes.sliced(2), QStringConverter::Utf16LE);
    if (bytes.startsWith(kUtf16BeBom)) return Decode(bytes.sliced(2), QStringConverter::Utf16BE);
    if (bytes.isValidUtf8()) return QString::fromUtf8(bytes);
    return DecodeSingleByte(bytes, DetectSingleBytePage(bytes));
}
