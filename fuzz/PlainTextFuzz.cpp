// Plain-text decoding and code-page detection on any bytes: a byte-order mark, valid
// UTF-8 or a single-byte page (one character a byte), then the book text the viewer shows.

#include <QByteArrayView>
#include <QString>
#include <string_view>

#include "BookTextChecks.h"
#include "FuzzSupport.h"
#include "text/CodePages.h"
#include "text/PlainTextDecoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = DecodePlainText(bytes);
    const bool marked =
        bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    const bool utf8 = !marked && QString::fromUtf8(bytes).toUtf8() == bytes;
    if (utf8) FUZZ_REQUIRE(text == QString::fromUtf8(bytes));
    if (!marked && !utf8) FUZZ_REQUIRE(text.size() == bytes.size());
    CheckBookText(PlainBookText(text));
    CodePageByName(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
