/*
 * Checks what ReadRtf makes of RTF bytes, from whole sample documents down to single escapes. Two
 * stored samples must give the paragraphs of one reference story, with the formatting looked up by
 * a piece of text or by paragraph index. Short inline documents then go through a table of inputs
 * and expected plain text, first for escapes and destinations, then for broken input. The last
 * tests follow character and paragraph formatting through groups and resets.
 */
#include "BookTextTesting.h"
#include "QStringPrinting.h"
#include "viewer/formats/RtfReader.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The story's paragraphs: the non-empty lines of the reference text.
QStringList StoryParagraphs() { return QString::fromUtf8(Fixture("story.txt")).split(u'\n', Qt::SkipEmptyParts); }

// A paragraph holds only an index into the book's shared list of formats, so the lookup takes two
// steps. Neither index is checked, and the result refers into the book, which must therefore
// outlive it.
const ParagraphFormat& ParagraphFormatOf(const BookText& book, int index) {
    return book.paragraphFormats[static_cast<size_t>(book.paragraphs[static_cast<size_t>(index)].format)];
}

struct SampleCase {
    const char* file;
    // Compared exactly, empty paragraphs included, although the reference story has its empty
    // lines dropped.
    QStringList paragraphsAfterTheStory;
    const char* italic;  // the first occurrence of this text is in italics
};

// GoogleTest finds this overload through the argument's type and names the file in a failure, not
// the raw bytes of the struct.
void PrintTo(const SampleCase& c, std::ostream* out) { *out << c.file; }

class RtfSample : public testing::TestWithParam<SampleCase> {};

TEST_P(RtfSample, ShowsTheStoryWithItsFormatting) {
    const BookText book = ReadRtf(Fixture(GetParam().file));
    EXPECT_EQ(Paragraphs(book), StoryParagraphs() + GetParam().paragraphsAfterTheStory);
    // The heading is bold and the body after it is not, so a bold that leaked past its run would
    // fail here.
    EXPECT_TRUE(FormatOf(book, "Глава первая. Старый дом у реки").bold);
    EXPECT_EQ(ParagraphFormatOf(book, 0).alignment, ParagraphAlignment::Center);
    EXPECT_FALSE(FormatOf(book, "Дом стоял на самом краю деревни").bold);
    EXPECT_TRUE(FormatOf(book, GetParam().italic).italic);
    const TextFormat red = FormatOf(book, "красной");
    EXPECT_TRUE(red.bold);
    EXPECT_EQ(red.color, QColor(192, 0, 0));
    const TextFormat blue = FormatOf(book, "строка важнее страницы");
    EXPECT_TRUE(blue.underline);
    EXPECT_EQ(blue.color, QColor(0, 0, 160));
}

// An empty string at the end stands for the empty paragraph behind the last paragraph break.
// U+2028 is a line break within a paragraph, so the first sample adds one paragraph with two lines
// before it, the second four paragraphs.
INSTANTIATE_TEST_SUITE_P(Samples, RtfSample,
                         testing::Values(SampleCase{"story-richedit.rtf",
                                                    {"Записи Ани:\t112\t113\t240\u2028Конец тетради ✓", ""},
                                                    "Ефим Павлович, а правда"},
                                         SampleCase{
                                             "story-libreoffice.rtf",
                                             {"Строка\tДата", "112\t5 октября", "240\t1 ноября", "Конец. ✓ Ω", ""},
                                             "Ефим Павлович"}));

TEST(RtfReader, RichEditSampleKeepsFontsSizesAndIndents) {
    const BookText book = ReadRtf(Fixture("story-richedit.rtf"));
    const TextFormat heading = FormatOf(book, "Глава первая. Старый дом у реки");
    EXPECT_EQ(heading.pointSize, 16);
    EXPECT_EQ(heading.family, "Times New Roman");
    const ParagraphFormat& body = ParagraphFormatOf(book, 1);
    EXPECT_EQ(body.alignment, ParagraphAlignment::Justify);
    // RTF measures in twentieths of a point: 567 of them are 28.35 points.
    EXPECT_DOUBLE_EQ(body.firstLineIndent, 567 / 20.0);
    EXPECT_DOUBLE_EQ(body.spaceAfter, 6);
    const TextFormat plain = FormatOf(book, "Дом стоял на самом краю деревни");
    EXPECT_EQ(plain.family, "Calibri");
    EXPECT_EQ(plain.pointSize, 12);
    EXPECT_FALSE(plain.italic);
    // Text without a colour of its own carries an invalid QColor, not black.
    EXPECT_FALSE(plain.color.isValid());
    EXPECT_EQ(FormatOf(book, "Записи Ани").family, "Courier New");
}

struct TextCase {
    const char* name;
    QByteArray rtf;
    QString text;  // paragraphs joined by '\n'
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class RtfText : public testing::TestWithParam<TextCase> {};

// Compares the text alone; formatting is left to the other tests.
TEST_P(RtfText, ReadsAsExpected) { EXPECT_EQ(ReadRtf(GetParam().rtf).text, GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Escapes, RtfText,
    testing::Values(
        TextCase{"UnicodeWithStandIn", "{\\rtf1\\uc1 \\u1044?\\u1072?}", "Да"},
        TextCase{"UnicodeWithTwoStandInBytes", "{\\rtf1\\uc2 \\u1044\\'3f\\'3fa}", "Дa"},
        TextCase{"UnicodeWithoutStandIn", "{\\rtf1\\uc0 \\u1044a}", "Дa"},
        TextCase{"NegativeUnicode", "{\\rtf1 \\u-3913?}", QString(QChar(0xF0B7))},
        TextCase{"SurrogatePair", "{\\rtf1\\uc1 \\u-10179?\\u-8704?}", "😀"},
        TextCase{"GroupEndEndsTheStandIn", "{\\rtf1\\uc2 {\\u1044}ab}", "Дab"},
        TextCase{"DocumentCodePage", "{\\rtf1\\ansi\\ansicpg1251 \\'c4\\'e0}", "Да"},
        TextCase{"AnsiIsWindows1252", "{\\rtf1\\ansi \\'e9}", "é"},
        TextCase{"FontCharsets",
                 "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset204 Arial;}}"
                 "\\f0 \\'e9\\f1 \\'e9}",
                 "éй"},
        TextCase{"DefaultFontCharset",
                 "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset204 B;}}\\'e9}", "й"},
        TextCase{"Symbols", "{\\rtf1 a\\emdash b\\~c\\tab d\\line e\\{\\}\\\\}", QString("a—b\u00A0c\td\u2028e{}\\")},
        TextCase{"SkippedDestinations",
                 "{\\rtf1 a{\\*\\unknown b}{\\info{\\title T}}{\\stylesheet{\\s0 Normal;}}"
                 "{\\pict\\wmetafile8 0100{\\*\\blipuid 12}}c}",
                 "ac"},
        TextCase{"FieldShowsItsResult", "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}}}", "link"},
        TextCase{"HiddenText", "{\\rtf1 a{\\v hidden}b}", "ab"},
        TextCase{"TableRowsAsTabbedParagraphs", "{\\rtf1 \\trowd a\\cell b\\cell\\row c\\par}", "a\tb\nc\n"},
        TextCase{"LineBreaksInTheFileAreNotText", "{\\rtf1 a\r\nb\\\nc}", "ab\nc"}));

INSTANTIATE_TEST_SUITE_P(
    Malformed, RtfText,
    testing::Values(
        TextCase{"EmptyDocument", "{\\rtf1}", ""}, TextCase{"TextAfterTheEndIsIgnored", "{\\rtf1 a}} b", "a"},
        TextCase{"TruncatedGroup", "{\\rtf1 {\\b a", "a"},
        TextCase{"HugeBinaryRunsToTheEnd", "{\\rtf1 a\\bin999999999999 xyz}", "a"},
        TextCase{"BinaryBytesAreNotSyntax", "{\\rtf1 a\\bin5 {}}}}b}", "ab"},
        TextCase{"NegativeBinary", "{\\rtf1 a\\bin-5 b}", "ab"},
        TextCase{"DeepNesting", QByteArray("{\\rtf1 ") + QByteArray(100000, '{') + "x" + QByteArray(100000, '}') + "y}",
                 "xy"},
        TextCase{"CutHexEscape", "{\\rtf1 a\\'4", "a4"}, TextCase{"CutBackslash", "{\\rtf1 a\\", "a"},
        TextCase{"BadHexEscape", "{\\rtf1 \\'zz a}", "zz a"}, TextCase{"CutUnicode", "{\\rtf1 \\uc1\\u1044", "Д"},
        TextCase{"HugeParameter", "{\\rtf1 \\fs99999999999999999999 \\li-99999999999 a}", "a"},
        TextCase{"OverlongControlWord", QByteArray("{\\rtf1 \\") + QByteArray(1000, 'x') + " b}", "b"},
        TextCase{"NestedSkippedGroups", "{\\rtf1 x{\\pict{{{a}}}}y}", "xy"},
        TextCase{"StarAtTheEnd", "{\\rtf1 a\\*", "a"},
        TextCase{"ControlBytes",
                 QByteArray("{\\rtf1 a\0\x01\x1f"
                            "b}",
                            13),
                 "ab"},
        TextCase{"BreakCharacterAsUnicode", "{\\rtf1\\uc0 a\\u10 b}", "a b"}));

// Formatting ends in three ways here: y follows the closing brace, w follows \plain, and v has
// each property switched off by its own word.
TEST(RtfReader, CharacterFormattingOfRuns) {
    const BookText book = ReadRtf(
        "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}{\\b\\i\\ul\\strike\\fs40\\cf1 x}y"
        "\\b\\i\\ulw\\strike z\\plain w\\b\\b0\\i\\i0\\ul\\ulnone\\strike\\strike0 v}");
    const TextFormat x = FormatOf(book, "x");
    EXPECT_TRUE(x.bold && x.italic && x.underline && x.strikeOut);
    // \fs counts half points, so 40 is 20 points.
    EXPECT_EQ(x.pointSize, 20);
    // The lone semicolon opening the colour table is entry 0, which makes red entry 1.
    EXPECT_EQ(x.color, QColor(255, 0, 0));
    for (const char* plain : {"y", "w", "v"}) EXPECT_EQ(FormatOf(book, plain), TextFormat()) << plain;
    const TextFormat z = FormatOf(book, "z");
    EXPECT_TRUE(z.bold && z.italic && z.underline && z.strikeOut);
}

// \par keeps the paragraph's settings for the next one, so b equals a; \pard puts c back to the
// defaults.
TEST(RtfReader, ParagraphFormattingHoldsUntilPard) {
    const BookText book = ReadRtf("{\\rtf1\\qc\\li1440\\ri720\\fi-360\\sb240\\sa120 a\\par b\\par\\pard c}");
    // Stops the test here on a wrong count, as the unchecked lookups below would read past the
    // end.
    ASSERT_EQ(book.paragraphs.size(), 3u);
    const ParagraphFormat& first = ParagraphFormatOf(book, 0);
    EXPECT_EQ(first.alignment, ParagraphAlignment::Center);
    // Twips again: 1440 / 20 = 72, and the negative \fi of -360 gives a hanging first line of -18.
    EXPECT_EQ(first.leftIndent, 72);
    EXPECT_EQ(first.rightIndent, 36);
    EXPECT_EQ(first.firstLineIndent, -18);
    EXPECT_EQ(first.spaceBefore, 12);
    EXPECT_EQ(first.spaceAfter, 6);
    EXPECT_EQ(ParagraphFormatOf(book, 1), first);
    EXPECT_EQ(ParagraphFormatOf(book, 2), ParagraphFormat());
}

}  // namespace
