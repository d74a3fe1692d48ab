#include "BookTextTesting.h"
#include "QStringPrinting.h"
#include "text/Utf8Decoding.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <random>
#include <utility>
#include <vector>

// UTF-8 checked, counted and decoded a block at a time, each way this machine can take, as Qt's
// decoder reads the same bytes: at every place of a character against the edges of the blocks,
// and in the room given and not a unit beyond it.

namespace {

std::vector<Utf8Way> Ways() {
    std::vector<Utf8Way> ways{Utf8Way::Portable};
    if (HasVectorUtf8Way()) ways.push_back(Utf8Way::Vector);
    return ways;
}

const char* NameOf(Utf8Way way) { return way == Utf8Way::Vector ? "vector" : "portable"; }

// What Qt's decoder makes of the bytes on their own, a mark at their start kept; nothing when it
// finds them not UTF-8.
std::optional<QString> QtText(const QByteArray& bytes) {
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

// A unit that no decoding writes, put behind the room given.
constexpr char16_t kUntouched = 0xFDD0;
constexpr qsizetype kGuardUnits = 16;

// The bytes counted and, when valid, decoded into room of exactly their length, each way, as
// Qt's decoder reads them; nothing written behind the room.
void ExpectReadAsQtReadsThem(const QByteArray& bytes) {
    const std::optional<QString> qt = QtText(bytes);
    for (const Utf8Way way : Ways()) {
        SCOPED_TRACE(NameOf(way));
        const qsizetype length = Utf16LengthOfUtf8(bytes, way);
        ASSERT_EQ(length, qt ? qt->size() : -1) << bytes.toHex(' ').toStdString();
        if (!qt) continue;
        QString out(length + kGuardUnits, QChar(kUntouched));
        DecodeValidUtf8(bytes, out.data(), length, way);
        EXPECT_EQ(out.first(length), *qt) << bytes.toHex(' ').toStdString();
        EXPECT_EQ(out.sliced(length), QString(kGuardUnits, QChar(kUntouched))) << bytes.toHex(' ').toStdString();
    }
}

// Cyrillic with spaces, Latin, digits, punctuation of two and three bytes and a character beyond
// the basic plane.
const QString kSentence = QStringLiteral(
    "«Ёлки, — сказал Ефим Павлович, — в Debian 12 это пакет „fortune-mod“», и закрыл книгу 📖. "
    "Щёлк!");

// Every beginning of the sentence, from none of its characters to all, behind 0 to 16 bytes of
// ASCII or of Cyrillic, so that each of its characters stands at every place within a block and
// at the end of the bytes and of the room.
TEST(Utf8Decoding, EveryBeginningOfASentenceAtEveryPlaceInABlock) {
    for (const QByteArray& filler : {QByteArray("x"), QStringLiteral("ж").toUtf8()}) {
        for (qsizetype before = 0; before <= 16; before += filler.size()) {
            for (qsizetype characters = 0; characters <= kSentence.size(); ++characters) {
                if (characters > 0 && kSentence[characters - 1].isHighSurrogate()) continue;
                SCOPED_TRACE(std::to_string(before) + " bytes before, " + std::to_string(characters) + " characters");
                ExpectReadAsQtReadsThem(filler.repeated(before / filler.size()) + kSentence.first(characters).toUtf8());
            }
        }
    }
}

// Every beginning of the sentence's bytes, most of them cut within a character, and the
// sentence with each of its bytes replaced by a byte that may begin or continue a character.
TEST(Utf8Decoding, CutAndBrokenSentencesAsQtReadsThem) {
    const QByteArray sentence = kSentence.toUtf8();
    for (qsizetype size = 0; size <= sentence.size(); ++size) {
        SCOPED_TRACE(size);
        ExpectReadAsQtReadsThem(sentence.first(size));
    }
    for (qsizetype at = 0; at < sentence.size(); ++at) {
        for (const unsigned char byte : {0x20, 0x80, 0xBF, 0xC1, 0xC2, 0xDF, 0xE0, 0xED, 0xF0, 0xF4, 0xF5}) {
            SCOPED_TRACE(std::to_string(at) + " replaced");
            QByteArray broken = sentence;
            broken[at] = static_cast<char>(byte);
            ExpectReadAsQtReadsThem(broken);
        }
    }
}

// Blocks of sixteen bytes that begin, end or are filled with what the vector way treats apart:
// a two-byte character across their edge, a lead that ends them, only two-byte characters,
// characters of three and four bytes among them, and room that ends before the bytes do.
TEST(Utf8Decoding, BlocksOfEveryKindAsQtReadsThem) {
    const QByteArray cyrillic = QStringLiteral("ёжик в тумане ЁЖ").toUtf8();
    const QByteArray cases[] = {
        QByteArray(16, 'a') + QStringLiteral("ж").toUtf8() + QByteArray(15, 'b'),
        QByteArray(15, 'a') + QStringLiteral("ж").toUtf8() + QByteArray(16, 'b'),
        QStringLiteral("жжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжж").toUtf8(),
        cyrillic.repeated(7),
        QByteArray(16, ' ') + QStringLiteral("ЁЁЁЁЁЁЁЁ").toUtf8() + QByteArray(15, ' ') +
            QStringLiteral("ЁЁЁЁЁЁЁЁ").toUtf8(),
        QStringLiteral("ж———————————————————————————————————————").toUtf8(),
        cyrillic + QStringLiteral("—").toUtf8() + cyrillic + QStringLiteral("📖").toUtf8() + cyrillic,
        cyrillic + QStringLiteral("№").toUtf8() + cyrillic.repeated(3),
        QStringLiteral("\uFEFF").toUtf8() + cyrillic.repeated(3),
        cyrillic.repeated(2) + QStringLiteral("一二三四五六七八九十").toUtf8(),
        QStringLiteral("ж\u0080\u07FF\u0800\uFFFF\U00010000\U0010FFFF").toUtf8().repeated(4),
    };
    for (const QByteArray& bytes : cases) {
        for (qsizetype size = 0; size <= bytes.size(); ++size) {
            SCOPED_TRACE(bytes.first(size).toHex(' ').toStdString());
            ExpectReadAsQtReadsThem(bytes.first(size));
        }
    }
}

// Real text cut at random, then changed at random (a byte replaced, inserted, dropped or
// doubled, two bytes swapped, a long character put in), from a fixed seed: every way reads
// it as Qt's decoder does.
TEST(Utf8Decoding, RandomlyChangedRealTextAsQtReadsIt) {
    const QByteArray text = Fixture("debian-faq-ru-excerpt.txt") + Fixture("story.txt");
    const std::array<char, 14> bytes{'\x00', ' ',    '\x7F', '\x80', '\xA0', '\xBF', '\xC0',
                                     '\xC1', '\xC2', '\xDF', '\xE0', '\xED', '\xF0', '\xF4'};
    const QByteArray longCharacters[] = {"\xE2\x80\x94", "\xEF\xBB\xBF", "\xED\x9F\xBF", "\xF0\x9F\x93\x96",
                                         "\xF4\x8F\xBF\xBF"};
    std::mt19937 random(20261219);
    const auto below = [&](qsizetype bound) { return static_cast<qsizetype>(random() % static_cast<uint32_t>(bound)); };
    for (int round = 0; round < 3000; ++round) {
        const qsizetype size = 1 + below(120);
        QByteArray sample = text.sliced(below(text.size() - size), size);
        for (int change = below(4); change > 0 && !sample.isEmpty(); --change) {
            const qsizetype at = below(sample.size());
            switch (below(6)) {
                case 0: sample[at] = bytes[static_cast<size_t>(below(bytes.size()))]; break;
                case 1: sample.insert(at, bytes[static_cast<size_t>(below(bytes.size()))]); break;
                case 2: sample.remove(at, 1); break;
                case 3: sample.insert(at, sample[at]); break;
                case 4:
                    if (at + 1 < sample.size()) std::swap(sample[at], sample[at + 1]);
                    break;
                default: sample.insert(at, longCharacters[below(std::size(longCharacters))]); break;
            }
        }
        SCOPED_TRACE("round " + std::to_string(round));
        ExpectReadAsQtReadsThem(sample);
        if (testing::Test::HasFailure()) return;
    }
}

}  // namespace
