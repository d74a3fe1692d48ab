// UTF-8 checked, counted and decoded a block at a time, each way the machine can take, on any
// bytes: valid exactly when Qt's decoder finds them valid, and then the same text, written
// within the room of its length.

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include "FuzzSupport.h"
#include "text/Utf8Decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString qt = decoder.decode(bytes);
    const bool valid = !decoder.hasError();
    constexpr qsizetype kGuardUnits = 16;
    constexpr char16_t kUntouched = 0xFDD0;
    for (const Utf8Way way : {Utf8Way::Portable, Utf8Way::Vector}) {
        if (way == Utf8Way::Vector && !HasVectorUtf8Way()) continue;
        const qsizetype length = Utf16LengthOfUtf8(bytes, way);
        FUZZ_REQUIRE(length == (valid ? qt.size() : -1));
        if (!valid) continue;
        QString out(length + kGuardUnits, QChar(kUntouched));
        DecodeValidUtf8(bytes, out.data(), length, way);
        FUZZ_REQUIRE(out.first(length) == qt);
        FUZZ_REQUIRE(out.sliced(length) == QString(kGuardUnits, QChar(kUntouched)));
    }
    return 0;
}
