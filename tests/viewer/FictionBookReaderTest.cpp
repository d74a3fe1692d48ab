// Reading FictionBook documents into book text: the fixture with every element in
// Windows-1251, UTF-8 and zipped, the formatting each element gets, and the encodings.
//
// The fixtures were written for these tests: every-element-utf8.fb2 by hand (its pictures
// drawn with ImageMagick), every-element-cp1251.fb2 the same in Windows-1251, and
// every-element.fb2.zip that file packed with zip.

#include "BookTextTesting.h"
#include "QStringPrinting.h"
#include "viewer/formats/BookFile.h"
#include "viewer/formats/FictionBookReader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The paragraph whose text is text.
int ParagraphIndex(const BookText& book, const QString& text) {
    // The whole paragraph has to equal text, and the first of several equal ones is taken; -1
    // stands for none.
    const int index = static_cast<int>(Paragraphs(book).indexOf(text));
    // EXPECT and not ASSERT, as gtest's ASSERT macros need a function returning void: the test
    // goes on after a failure here, and the caller is handed -1.
    EXPECT_GE(index, 0) << text.toStdString();
    return index;
}

// A paragraph holds the index of its format in book.paragraphFormats. The reference returned
// points into book, so book has to outlive it.
const ParagraphFormat& ParagraphFormatOf(const BookText& book, const QString& text) {
    // A paragraph that was not found has already failed the test; taking paragraph 0 in its place
    // keeps -1 from becoming a huge size_t index. The book needs at least one paragraph for that.
    const int index = std::max(ParagraphIndex(book, text), 0);
    return book.paragraphFormats[static_cast<size_t>(book.paragraphs[static_cast<size_t>(index)].format)];
}

// The parameter is a fixture's file name; each test of the suite runs once for every name given
// where the suite is instantiated.
class FictionBookSample : public testing::TestWithParam<const char*> {
protected:
    // The bytes go to ParseBook just as Fixture returns them, so telling a zip from XML and
    // finding the encoding are part of what is tested.
    BookText Read() { return ParseBook(Fixture(GetParam())); }
};

TEST_P(FictionBookSample, ShowsEveryElementInOrderWithTheNotesLast) {
    const BookText book = Read();
    EXPECT_EQ(Paragraphs(book), EveryElementParagraphs());
    // The sizes below index the vector, so a wrong count has to end the test here.
    ASSERT_EQ(book.pictures.size(), 2u);
    EXPECT_EQ(book.pictures[0].size, QSize(240, 120));
    EXPECT_EQ(book.pictures[1].size, QSize(80, 60));
    std::vector<int> pictures;
    for (const Paragraph& p : book.paragraphs) pictures.push_back(p.picture);
    // A paragraph names its picture by the index in book.pictures, or -1 for none. Paragraph 13,
    // counted from 0, is picture 0; picture 1 stands within a paragraph's text and so appears in
    // inlinePictures instead.
    std::vector<int> expected(EveryElementParagraphs().size(), -1);
    expected[13] = 0;
    EXPECT_EQ(pictures, expected);
    ASSERT_EQ(book.inlinePictures.size(), 1u);
    EXPECT_EQ(book.inlinePictures[0].picture, 1);
    // "закат: " is 7 UTF-16 units long, so the position, counted in the text of the whole book, is
    // the unit right behind the blank.
    EXPECT_EQ(book.inlinePictures[0].position, book.text.indexOf(u"закат: ") + 7);
}

TEST_P(FictionBookSample, HeadingsAreBiggerForOuterSections) {
    const BookText book = Read();
    // Goes through the whole paragraph and takes the format of its first character. A search for
    // the words alone could not tell "Старый дом" from "Старый дом у реки", which begins with
    // them.
    const auto headingFormat = [&](const QString& text) {
        return FormatAt(book, book.paragraphs[static_cast<size_t>(ParagraphIndex(book, text))].start);
    };
    const TextFormat bookTitle = headingFormat("Старый дом у реки");
    const TextFormat bodyTitle = headingFormat("Старый дом");
    const TextFormat chapter = headingFormat("Глава первая. Закладка");
    const TextFormat part = headingFormat("Стихи на полях");
    for (const TextFormat& heading : {bookTitle, bodyTitle, chapter, part}) {
        EXPECT_TRUE(heading.bold);
        EXPECT_EQ(heading.pointSize, 0) << "sizes follow the viewer's font";
    }
    // The order of the four sizes is checked and not their values, so the factors may be tuned as
    // long as each level stays bigger than the next and the smallest stays above 1.
    EXPECT_GT(bookTitle.relativeSize, bodyTitle.relativeSize);
    EXPECT_GT(bodyTitle.relativeSize, chapter.relativeSize);
    EXPECT_GT(chapter.relativeSize, part.relativeSize);
    EXPECT_GT(part.relativeSize, 1);
    // Equality covers the whole format: chapters of one level look the same, and so do the lines
    // of one title.
    EXPECT_EQ(headingFormat("Глава вторая. Закат"), chapter);
    EXPECT_EQ(headingFormat("у реки"), bodyTitle);
    EXPECT_EQ(ParagraphFormatOf(book, "Глава первая. Закладка").alignment, ParagraphAlignment::Center);
    // The space above a title belongs to its first line; on the second line it would tear the
    // title apart.
    EXPECT_GT(ParagraphFormatOf(book, "Старый дом").spaceBefore, 0);
    EXPECT_EQ(ParagraphFormatOf(book, "у реки").spaceBefore, 0) << "the second line of a title";
    const TextFormat authors = FormatOf(book, "Ефим Павлович Строкин, Аня");
    EXPECT_FALSE(authors.bold);
    EXPECT_GT(authors.relativeSize, 1);
}

TEST_P(FictionBookSample, BlocksAreIndentedWithTheirAuthorsToTheRight) {
    const BookText book = Read();
    // Indents and spaces are checked for being zero or not, or against another paragraph, so their
    // exact amounts can change without touching the test.
    const ParagraphFormat prose =
        ParagraphFormatOf(book, "Дом стоял на самом краю деревни, там, где дорога сворачивала к реке.");
    EXPECT_EQ(prose.alignment, ParagraphAlignment::Justify);
    EXPECT_GT(prose.firstLineIndent, 0);
    EXPECT_EQ(prose.leftIndent, 0);
    // A default TextFormat is what plain prose has: any attribute set on it by mistake fails the
    // comparison.
    EXPECT_EQ(FormatOf(book, "Дом стоял"), TextFormat());

    const ParagraphFormat epigraph = ParagraphFormatOf(book, "Запоминай строку.");
    EXPECT_GT(epigraph.leftIndent, 0);
    EXPECT_TRUE(FormatOf(book, "Запоминай строку.").italic);
    const ParagraphFormat epigraphAuthor = ParagraphFormatOf(book, "Из тетради Ани");
    EXPECT_EQ(epigraphAuthor.alignment, ParagraphAlignment::Right);
    // The author is aligned to the right but keeps the left indent of the epigraph, so both share
    // one block.
    EXPECT_EQ(epigraphAuthor.leftIndent, epigraph.leftIndent);
    EXPECT_TRUE(FormatOf(book, "Из тетради Ани").bold);

    const ParagraphFormat cite = ParagraphFormatOf(book, "Номер строки — это место в твоём чтении.");
    EXPECT_GT(cite.leftIndent, 0);
    EXPECT_GT(cite.rightIndent, 0);
    // A cite is set off by indents on both sides and stays upright, where an epigraph is italic.
    EXPECT_FALSE(FormatOf(book, "Номер строки").italic);

    const ParagraphFormat firstVerse = ParagraphFormatOf(book, "По строчке в день,");
    const ParagraphFormat secondVerse = ParagraphFormatOf(book, "по строчке в ночь —");
    const ParagraphFormat nextStanza = ParagraphFormatOf(book, "и книга прочтена.");
    for (const ParagraphFormat& verse : {firstVerse, secondVerse, nextStanza}) {
        EXPECT_EQ(verse.alignment, ParagraphAlignment::Left);
        EXPECT_GT(verse.leftIndent, 0);
        EXPECT_EQ(verse.firstLineIndent, 0);
    }
    // The gap between stanzas is carried by the first verse of the later stanza, as its
    // spaceBefore; verses within a stanza have none.
    EXPECT_EQ(secondVerse.spaceBefore, 0);
    EXPECT_GT(nextStanza.spaceBefore, 0) << "a stanza stands apart";
    EXPECT_TRUE(FormatOf(book, "Песня о строке").bold);
    // Matching whole paragraphs finds the poem's author here and not the line of the book's
    // authors, which also ends in "Аня".
    EXPECT_EQ(ParagraphFormatOf(book, "Аня").alignment, ParagraphAlignment::Right);
    EXPECT_EQ(ParagraphFormatOf(book, "осень").alignment, ParagraphAlignment::Right);
    EXPECT_TRUE(FormatOf(book, "осень").italic);

    EXPECT_EQ(ParagraphFormatOf(book, PictureText()).alignment, ParagraphAlignment::Center);
    EXPECT_EQ(ParagraphFormatOf(book, "* * *").alignment, ParagraphAlignment::Center);
}

TEST_P(FictionBookSample, InlineFormattingOfRuns) {
    const BookText book = Read();
    EXPECT_TRUE(FormatOf(book, "медленно").italic);
    EXPECT_FALSE(FormatOf(book, "медленно").bold);
    EXPECT_TRUE(FormatOf(book, "строчке").bold);
    EXPECT_TRUE(FormatOf(book, "никогда").strikeOut);
    // The blank right behind the struck-out word is plain again: a format ends exactly with its
    // element.
    EXPECT_EQ(FormatOf(book, " не спешил."), TextFormat());
    // The digit is reached by its offset from "H2O", as a search for "2" alone could land on
    // another one in the book. The letters on both sides have to stay on the line.
    const qsizetype water = book.text.indexOf("H2O");
    EXPECT_EQ(FormatAt(book, water).position, TextPosition::Normal);
    EXPECT_EQ(FormatAt(book, water + 1).position, TextPosition::Subscript);
    EXPECT_EQ(FormatAt(book, water + 2).position, TextPosition::Normal);
    EXPECT_EQ(FormatAt(book, book.text.indexOf("м2") + 1).position, TextPosition::Superscript);
    EXPECT_EQ(FormatOf(book, "line[112]").family, "monospace");
    EXPECT_EQ(FormatOf(book, "на сайт"), TextFormat()) << "a link is its text";
    EXPECT_EQ(FormatOf(book, "[1]").position, TextPosition::Superscript) << "a note reference";
    // A table row is one paragraph with a tab between its cells, so the paragraph's start lies in
    // the first header cell and "Дата" in the second.
    const qsizetype header = book.paragraphs[static_cast<size_t>(ParagraphIndex(book, "Строка\tДата"))].start;
    EXPECT_TRUE(FormatAt(book, header).bold) << "header cells";
    EXPECT_TRUE(FormatOf(book, "Дата").bold);
    EXPECT_FALSE(FormatOf(book, "112\t5 октября").bold);
}

// The fonts made ready before the first book are those of these formats.
TEST_P(FictionBookSample, TheCommonFormatsAreThoseOfProseEmphasisStrongHeadingsAndTheTitleBlock) {
    const BookText book = Read();
    const std::vector<TextFormat> common = CommonFictionBookFormats();
    // Formats are compared as a whole. The list is held against what the parser yields for the
    // fixture, so a heading size changed in one of the two places alone fails here.
    const auto isCommon = [&](const TextFormat& format) {
        return std::find(common.begin(), common.end(), format) != common.end();
    };
    const auto paragraphFormat = [&](const QString& text) {
        return FormatAt(book, book.paragraphs[static_cast<size_t>(ParagraphIndex(book, text))].start);
    };
    // Headings are looked up by paragraph, for the reason given in the test of headings; the runs
    // after them are found by their text.
    for (const char* heading : {"Старый дом у реки", "Старый дом", "Глава первая. Закладка", "Стихи на полях"})
        EXPECT_TRUE(isCommon(paragraphFormat(QString::fromUtf8(heading)))) << heading;
    for (const char* run : {"Ефим Павлович Строкин, Аня", "Дом стоял", "медленно", "строчке", "Запоминай строку.",
                            "Из тетради Ани", "Песня о строке"})
        EXPECT_TRUE(isCommon(FormatOf(book, QString::fromUtf8(run)))) << run;
    // The list must stay a choice: if it held every format, the checks above would pass without
    // saying anything.
    EXPECT_FALSE(isCommon(FormatOf(book, "line[112]"))) << "code is rare";
}

// The three share one set of expected values, so a change to the text of one fixture has to be
// made in the others too.
INSTANTIATE_TEST_SUITE_P(Fixtures, FictionBookSample,
                         testing::Values("every-element-utf8.fb2", "every-element-cp1251.fb2",
                                         "every-element.fb2.zip"));

// A FictionBook document of one paragraph, in the encoding's bytes.
struct EncodingCase {
    const char* name;
    QByteArray bytes;
    QString paragraph;
};

// gtest finds PrintTo through the namespace of its argument, so it has to stand beside the type;
// it makes a failure show the name and not the document's bytes.
void PrintTo(const EncodingCase& c, std::ostream* out) { *out << c.name; }

// Bytes are joined without conversion: the caller gives the paragraph already in the encoding the
// declaration names.
QByteArray DocumentWith(const QByteArray& declaration, const QByteArray& paragraph) {
    return declaration + "<FictionBook><body><p>" + paragraph + "</p></body></FictionBook>";
}

// Writes each UTF-16 unit as two bytes, without a byte order mark. "П" is U+041F: 04 1F when
// bigEndian, else 1F 04. A surrogate pair passes as its two units.
QByteArray Utf16(const QString& text, bool bigEndian) {
    QByteArray bytes;
    for (const QChar c : text) {
        const char high = static_cast<char>(c.unicode() >> 8);
        const char low = static_cast<char>(c.unicode() & 0xFF);
        bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
    }
    return bytes;
}

class FictionBookEncoding : public testing::TestWithParam<EncodingCase> {};

TEST_P(FictionBookEncoding, DecodesTheText) {
    // Recognition has to see through the encoding as well, so it is asked about the same bytes
    // before the text is compared.
    ASSERT_TRUE(IsFictionBook(GetParam().bytes));
    EXPECT_EQ(Paragraphs(ParseBook(GetParam().bytes)), QStringList({GetParam().paragraph}));
}

// Besides letters it holds ё, a dash and angle quotes, which lie apart from the main run of
// letters in Windows-1251. KOI8-R lacks the dash and these quotes, so its case uses a shorter
// text.
const QString kHello = QStringLiteral("Привет, ёжик — «мир»");
// Defined after kHello, which it is built from: globals of one source file are initialised in
// their order. The declaration says utf-16 without a byte order, so that has to come from the mark
// or from the bytes, where "<" is 00 3C in big-endian.
const QString kDocument = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-16\"?><FictionBook><body><p>") + kHello +
                          QStringLiteral("</p></body></FictionBook>");

// The order of precedence shows in the cases: a UTF-8 mark wins over a declaration of
// windows-1251, a declared encoding is followed when there is no mark, and UTF-8 is taken when
// neither names one.
INSTANTIATE_TEST_SUITE_P(
    Declarations, FictionBookEncoding,
    testing::Values(
        EncodingCase{"Windows1251",
                     DocumentWith("<?xml version=\"1.0\" encoding=\"windows-1251\"?>",
                                  "\xcf\xf0\xe8\xe2\xe5\xf2, \xb8\xe6\xe8\xea \x97 \xab\xec\xe8\xf0\xbb"),
                     kHello},
        EncodingCase{
            "Koi8rInSingleQuotes",
            DocumentWith("<?xml version='1.0' encoding='KOI8-R'?>", "\xf0\xd2\xc9\xd7\xc5\xd4, \xa3\xd6\xc9\xcb"),
            "Привет, ёжик"},
        EncodingCase{"Utf8", DocumentWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", kHello.toUtf8()), kHello},
        EncodingCase{"NoDeclarationIsUtf8", DocumentWith("", kHello.toUtf8()), kHello},
        EncodingCase{"DeclarationWithoutEncodingIsUtf8", DocumentWith("<?xml version=\"1.0\"?>", kHello.toUtf8()),
                     kHello},
        EncodingCase{"Utf16LittleEndianWithMark", "\xff\xfe" + Utf16(kDocument, false), kHello},
        EncodingCase{"Utf16BigEndianWithoutMark", Utf16(kDocument, true), kHello},
        EncodingCase{
            "Utf8MarkOverDeclaration",
            "\xef\xbb\xbf" + DocumentWith("<?xml version=\"1.0\" encoding=\"windows-1251\"?>", kHello.toUtf8()),
            kHello},
        EncodingCase{"CodePageAlias",
                     DocumentWith("<?xml version=\"1.0\" encoding=\"cp1251\"?>", "\xcf\xf0\xe8\xe2\xe5\xf2"),
                     "Привет"}));

TEST(FictionBookRecognition, TheRootElementDecides) {
    struct Case {
        QByteArray bytes;
        bool fictionBook;
    };
    // What counts is the full name of the first element without its prefix, after any mark,
    // declaration, comment or document type. "FictionBookNotes" merely begins with the name, and
    // text before the element rules the document out. The element need not be closed.
    const Case cases[] = {
        {"<FictionBook/>", true},
        {"<?xml version=\"1.0\"?>\r\n<!-- a book -->\n<fb:FictionBook xmlns:fb=\"x\"></fb:FictionBook>", true},
        {"<!DOCTYPE FictionBook><FictionBook>", true},
        {"<html><body><p>FictionBook</p></body></html>", false},
        {"<?xml version=\"1.0\"?><FictionBookNotes/>", false},
        {"FictionBook <FictionBook/>", false},
        {"", false},
        {"\xef\xbb\xbf<FictionBook/>", true},
    };
    for (const Case& c : cases) EXPECT_EQ(IsFictionBook(c.bytes), c.fictionBook) << c.bytes.toStdString();
}

}  // namespace
