#include "BookTextTesting.h"
#include "QStringPrinting.h"
#include "TestEnvironment.h"
#include "viewer/formats/BookText.h"
#include "text/CodePages.h"
#include "text/PlainTextDecoding.h"

#include <QByteArray>
#include <QString>
#include <utility>
#include <gtest/gtest.h>

namespace {

QString StoryText() { return QString::fromUtf8(Fixture("story.txt")); }

// KOI8-R and code page 866 have no dash and no angle quotes; the samples carry stand-ins.
QString StoryWithoutDashesAndAngleQuotes() {
    return StoryText().replace("—", "--").replace("«", "<<").replace("»", ">>");
}

struct SampleCase {
    const char* file;
    bool standIns;
};

class SampleDecoding : public testing::TestWithParam<SampleCase> {};

TEST_P(SampleDecoding, GivesTheStoryText) {
    const QString expected = GetParam().standIns ? StoryWithoutDashesAndAngleQuotes() : StoryText();
    EXPECT_EQ(DecodePlainText(Fixture(GetParam().file)), expected);
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleDecoding,
                         testing::Values(SampleCase{"story.txt", false}, SampleCase{"story-utf8-bom.txt", false},
                                         SampleCase{"story-utf16le-bom.txt", false},
                                         SampleCase{"story-cp1251.txt", false}, SampleCase{"story-koi8r.txt", true},
                                         SampleCase{"story-cp866.txt", true}));

TEST(PlainTextDecoding, Utf16BigEndianWithItsMark) {
    EXPECT_EQ(DecodePlainText(QByteArray("\xFE\xFF\x04\x14\x00\x61", 6)), QString("Дa"));
}

QByteArray SwappedPairs(QByteArray bytes) {
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

// The story in UTF-16 without its mark, little and big endian, Cyrillic with Latin, dashes
// and angle quotes among it: told by its pattern and read as UTF-16, by the editor too.
TEST(PlainTextDecoding, Utf16WithoutAMarkIsToldByItsPattern) {
    const QByteArray littleEndian = Fixture("story-utf16le-bom.txt").sliced(2);
    using Form = PlainTextEncoding::Form;
    for (const auto& [bytes, form] :
         {std::pair{littleEndian, Form::Utf16Le}, {SwappedPairs(littleEndian), Form::Utf16Be}}) {
        EXPECT_EQ(UnmarkedUtf16Form(bytes), form);
        EXPECT_EQ(DetectPlainTextEncoding(bytes).form, form);
        EXPECT_EQ(DecodePlainText(bytes), StoryText());
        EXPECT_EQ(DecodePlainText(bytes, DetectPlainTextEncoding(bytes)), StoryText());
    }
    const QByteArray latin("P\0l\0a\0i\0n\0 \0t\0e\0x\0t\0", 20);
    EXPECT_EQ(DecodePlainText(latin), QString("Plain text"));
}

TEST(PlainTextDecoding, OnlyUtf16HasThePattern) {
    QByteArray random(4096, '\0');
    for (qsizetype i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 7919 + 13) % 251);
    for (const QByteArray& bytes :
         {Fixture("story.txt"), Fixture("story-cp1251.txt"), Fixture("story-koi8r.txt"), Fixture("story-cp866.txt"),
          QByteArray(1000, '\0'), random, QByteArray("a"), QByteArray()})
        EXPECT_EQ(UnmarkedUtf16Form(bytes), std::nullopt) << bytes.left(16).toHex().toStdString();
}

TEST(PlainTextDecoding, OnlyWellFormedUtf8IsUtf8) {
    EXPECT_EQ(DecodePlainText(QByteArray("\xD0\x94"
                                         "a\xF0\x9F\x98\x80")),
              QString("Дa😀"));
    // A cut sequence, an overlong form, a surrogate, a code point beyond U+10FFFF: one
    // character a byte, as single-byte text.
    for (const QByteArray& bytes : {QByteArray("\xD0\x94\xD0"), QByteArray("\xD0\x94\xC0\xAF"),
                                    QByteArray("\xD0\x94\xED\xA0\x80"), QByteArray("\xF4\x90\x80\x80")})
        EXPECT_EQ(DecodePlainText(bytes).size(), bytes.size()) << bytes.toHex().toStdString();
}

TEST(PlainTextDecoding, ALongBookIsUtf8OnlyWhenItIsUtf8ToItsLastByte) {
    // 100,001 bytes, the 65,536th the second byte of a letter: UTF-8 throughout.
    const QByteArray letters = QByteArray("a") + QByteArray("\xD0\x94").repeated(50000);
    EXPECT_EQ(DecodePlainText(letters), QString("a") + QString(u'Д').repeated(50000));
    // The same book with a cut letter at its very end: single-byte text, one character a byte.
    const QByteArray cut = letters + "\xD0";
    const QString decoded = DecodePlainText(cut);
    EXPECT_EQ(decoded.size(), cut.size());
    EXPECT_EQ(decoded.first(3), QString("aР”"));
}

TEST(PlainTextDecoding, Windows1251WhenDetectionIsUnsureOrNamesAPageWithoutTable) {
    EXPECT_EQ(DecodePlainText(QByteArray("\x80\x81\x82")), QString("ЂЃ‚"));  // the detector names nothing
    EXPECT_EQ(DecodePlainText(QByteArray("\xE4\xC1")), QString("дБ"));       // the detector says TIS-620
}

TEST(PlainTextDecoding, EveryPageDecodesItsUpperHalf) {
    struct Case {
        int page;
        char byte;
        char16_t character;
    };
    for (const Case& c : {Case{1251, '\xB8', u'ё'}, Case{20866, '\xA3', u'ё'}, Case{866, '\xF1', u'ё'},
                          Case{28595, '\xF1', u'ё'}, Case{1252, '\x80', u'€'}, Case{10007, '\xDE', u'ё'},
                          Case{1250, '\x8A', u'Š'}, Case{28591, '\xE9', u'é'}, Case{21866, '\xA4', u'є'}}) {
        const SingleByteCodePage* page = CodePageByNumber(c.page);
        ASSERT_NE(page, nullptr) << c.page;
        EXPECT_EQ(DecodeSingleByte(QByteArray(1, c.byte), *page), QString(QChar(c.character))) << c.page;
    }
    EXPECT_EQ(CodePageByNumber(932), nullptr);
    EXPECT_EQ(CodePageByName("koi8-r"), CodePageByNumber(20866));
}

TEST(PlainBookText, EveryKindOfLineBreakEndsAParagraph) {
    struct Case {
        const char16_t* text;
        std::vector<QString> paragraphs;
    };
    for (const Case& c :
         {Case{u"", {""}}, Case{u"a", {"a"}}, Case{u"a\r\nb", {"a", "b"}}, Case{u"a\nb", {"a", "b"}},
          Case{u"a\rb", {"a", "b"}}, Case{u"a\n\r\nb\r", {"a", "", "b", ""}}, Case{u"\r\r\n\n", {"", "", "", ""}}}) {
        const BookText book = PlainBookText(QString::fromUtf16(c.text));
        std::vector<QString> paragraphs;
        for (const Paragraph& p : book.paragraphs) paragraphs.push_back(book.text.mid(p.start, p.length));
        EXPECT_EQ(paragraphs, c.paragraphs) << QString::fromUtf16(c.text).toStdString();
        EXPECT_TRUE(book.runs.empty());
    }
}

// Texts of megabytes, which are split on several threads, in the paragraphs that the lines
// are: breaks at the ends, one paragraph longer than any part a thread takes among them, and
// a carriage return only in the last part.
TEST(PlainBookText, ALongTextIsSplitIntoItsLines) {
    const QString lines = StoryText().repeated(1000);
    const QString longParagraph = QString(u'ж').repeated(3 << 20);
    for (const QString& text : {lines, "\n" + lines + "\n", longParagraph, lines + longParagraph + lines,
                                QString(lines).replace("\n", "\r\n"), QString(lines).replace("\n", "\r"),
                                QString(u'\n').repeated(3 << 20), lines + longParagraph + "\r" + lines.left(100)}) {
        const QStringList expected = QString(text).replace("\r\n", "\n").replace(u'\r', u'\n').split(u'\n');
        const BookText book = PlainBookText(text);
        EXPECT_TRUE(Paragraphs(book) == expected) << text.size() << " characters, " << expected.size() << " lines";
        EXPECT_EQ(book.text, expected.join(u'\n'));
    }
}

}  // namespace
