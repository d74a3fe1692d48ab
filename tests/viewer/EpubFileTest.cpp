// EPUB books as the viewer opens them from a file, each built here from its parts: the
// spine's order, the title block, the formatting of the content documents, pictures, the
// reader's font kept over the book's CSS, and damaged or hostile books answered with what
// could be read or a message that names the file and the reason.

#include "BookTextTesting.h"
#include "EpubBytes.h"
#include "QStringPrinting.h"
#include "ViewerTesting.h"
#include "viewer/formats/BookFile.h"
#include "viewer/widget/BookViewer.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using epub_bytes::Chapter;
using epub_bytes::Container;
using epub_bytes::Item;
using epub_bytes::Mimetype;
using epub_bytes::Package;
using zip_bytes::StoredEntry;

// Eight by four pixels, an uneven size, so that the check of the picture's size as QSize(8, 4)
// would also notice width and height swapped.
const QByteArray kPicture = Encoded(Filled(8, 4, Qt::red), "PNG");
// The smallest GIF: one transparent pixel.
const QByteArray kGif(
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00,\x00\x00"
    "\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
    43);

// "<rect" occurs once in it: the SVG case replaces that spot to put an image element in front, so
// a second "<rect" here would change that case's drawing too.
const QByteArray kDrawing =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\"><rect width=\"40\" height=\"20\" "
    "fill=\"red\"/></svg>";

// A book of one chapter at OEBPS/text/chapter.xhtml with the other files given.
QByteArray OneChapterBook(const QByteArray& chapter, const std::vector<zip_bytes::Entry>& others = {}) {
    // The manifest's href counts from the folder of the package document, so "text/chapter.xhtml"
    // is OEBPS/text/chapter.xhtml, the name the last entry must have. The mimetype stands first,
    // as EPUB asks.
    std::vector<zip_bytes::Entry> entries = {
        Mimetype(), Container(),
        StoredEntry("OEBPS/content.opf", Package("", {}, {{"c", "text/chapter.xhtml"}}, {"c"})),
        StoredEntry("OEBPS/text/chapter.xhtml", chapter)};
    // The other files are not listed in the manifest. A chapter reaches them by path alone: from
    // OEBPS/text, "../p.gif" is OEBPS/p.gif.
    entries.insert(entries.end(), others.begin(), others.end());
    return epub_bytes::Book(entries);
}

// A book whose manifest is not in the reading order, with notes outside the linear order
// listed first in the spine, a picture, a style sheet and every kind of formatting.
QByteArray NovelWithEverything() {
    // &nbsp; and &mdash; are entities of HTML that plain XML does not define, and the chapter's
    // doctype declares none, so the reader has to know them itself. The ordered list starts at 3
    // to show that its numbers come from the start attribute and not from counting the items.
    const QByteArray first = Chapter(
        "<h1>Глава первая</h1>\n"
        "<p class=\"first\">Утро&nbsp;было&mdash;тихим.</p>\n"
        "<p>Он сказал: <em>«Иду»</em>, и <strong>ушёл</strong>.<br>Дверь закрылась.</p>\n"
        "<p><img src=\"../images/picture.png\" alt=\"картинка\"/></p>\n"
        "<blockquote><p>Цитата</p></blockquote>\n"
        "<ul><li>Один</li><li>Два</li></ul>\n<ol start=\"3\"><li>Три</li><li>Четыре</li></ol>\n"
        "<table><tr><th>Имя</th><td>Значение</td></tr></table>\n<hr/>\n"
        "<pre>строка 1\n  строка 2</pre>\n"
        "<p>H<sub>2</sub>O, x<sup>2</sup>, <s>нет</s>, <code>код</code>, <a href=\"#n1\">[1]</a></p>\n",
        "<link rel=\"stylesheet\" type=\"text/css\" href=\"../styles/book.css\"/>");
    const QByteArray second = Chapter("<h2>Глава вторая</h2><p>Конец.</p>");
    const QByteArray notes = Chapter("<p id=\"n1\">Примечание.</p>");
    // Archive and manifest both list the second chapter, then the notes, then the first, so only
    // the spine can give the right order. The itemref text "notes\" linear=\"no" closes the idref
    // attribute early and adds linear="no". Though first in the spine, the notes are expected at
    // the very end of the book.
    return epub_bytes::Book(
        {Mimetype(), Container(),
         StoredEntry("OEBPS/content.opf", Package("Повесть", {"Анна Петрова", "Иван Сидоров"},
                                                  {{"second", "text/second.xhtml"},
                                                   {"notes", "text/notes.xhtml"},
                                                   {"picture", "images/picture.png", "image/png"},
                                                   {"first", "text/first.xhtml"},
                                                   {"css", "styles/book.css", "text/css"}},
                                                  {"notes\" linear=\"no", "first", "second"})),
         StoredEntry("OEBPS/text/second.xhtml", second), StoredEntry("OEBPS/text/notes.xhtml", notes),
         StoredEntry("OEBPS/images/picture.png", kPicture), StoredEntry("OEBPS/text/first.xhtml", first),
         StoredEntry("OEBPS/styles/book.css", "p { font-family: serif; font-size: 20pt; }")});
}

TEST(EpubBookTest, ReadsTheSpineInItsOrderWithTheTitleBlockAndTheFormatting) {
    const BookText book = ParseBook(NovelWithEverything());
    // The authors, joined by a comma, come before the title. A <br> and a line end in <pre> become
    // U+2028 within their paragraph, table cells are parted by a tab, and <hr/> leaves the empty
    // paragraph. The two blanks that start the second line of <pre> stay, while the line ends
    // between the blocks leave nothing.
    EXPECT_EQ(Paragraphs(book),
              QStringList({"Анна Петрова, Иван Сидоров", "Повесть", "Глава первая", "Утро\u00A0было—тихим.",
                           "Он сказал: «Иду», и ушёл.\u2028Дверь закрылась.", PictureText(), "Цитата", "• Один",
                           "• Два", "3. Три", "4. Четыре", "Имя\tЗначение", "", "строка 1\u2028  строка 2",
                           "H2O, x2, нет, код, [1]", "Глава вторая", "Конец.", "Примечание."}));
    EXPECT_TRUE(FormatOf(book, "«Иду»").italic);
    EXPECT_TRUE(FormatOf(book, "ушёл").bold);
    EXPECT_FALSE(FormatOf(book, "Дверь").bold);
    EXPECT_TRUE(FormatOf(book, "Глава первая").bold);
    // Heading sizes are relative to the reader's font, so the order is what is checked: h1 above
    // h2, and h2 above 1.0, the plain size.
    EXPECT_GT(FormatOf(book, "Глава первая").relativeSize, FormatOf(book, "Глава вторая").relativeSize);
    EXPECT_GT(FormatOf(book, "Глава вторая").relativeSize, 1.0);
    // The digit is found through the word around it, since "2" stands in the text more than once:
    // one past the start of "H2O" is its subscript, one past the start of "x2" the superscript.
    EXPECT_EQ(FormatAt(book, book.text.indexOf("H2O") + 1).position, TextPosition::Subscript);
    EXPECT_EQ(FormatAt(book, book.text.indexOf("x2") + 1).position, TextPosition::Superscript);
    EXPECT_TRUE(FormatOf(book, "нет").strikeOut);
    EXPECT_EQ(FormatOf(book, "код").family, "monospace");
    EXPECT_EQ(FormatOf(book, "строка 1").family, "monospace");
    // Both cells are in one paragraph, so the bold of the <th> has to end at the tab and not run
    // on into the <td>.
    EXPECT_TRUE(FormatOf(book, "Имя").bold);
    EXPECT_FALSE(FormatOf(book, "Значение").bold);

    ASSERT_EQ(book.pictures.size(), 1u);
    EXPECT_EQ(book.pictures[0].size, QSize(8, 4));
    // Paragraph 5 counts from the two of the title block: authors 0, title 1, heading 2, two of
    // text, then the picture. Its value 0 is an index into book.pictures.
    EXPECT_EQ(book.paragraphs[5].picture, 0);
    // Compares whole paragraphs, so the marker of a list item belongs to the text asked for. When
    // none matches, the failure is recorded and -1.0 returned, which no expectation below accepts.
    const auto indentOf = [&](const QString& text) {
        for (const Paragraph& paragraph : book.paragraphs)
            if (book.text.mid(paragraph.start, paragraph.length) == text)
                return book.paragraphFormats[static_cast<size_t>(paragraph.format)].leftIndent;
        ADD_FAILURE() << text.toStdString();
        return -1.0;
    };
    EXPECT_GT(indentOf("Цитата"), 0);
    EXPECT_GT(indentOf("• Один"), 0);
    EXPECT_EQ(indentOf("Конец."), 0);
}

// The book's CSS sets a font and its size everywhere: the reader's font and size stay,
// and the lines break as in the same text as plain text; bold, italic, alignment and the
// first-line indent it sets are taken.
TEST(EpubBookTest, TheReadersFontWinsOverTheBooksStyleSheet) {
    // Besides fonts and sizes, the sheet holds rules that must not spread. Taken without its
    // braces, the @media block would align paragraphs to the right, and "div p" cut down to "p"
    // would make each paragraph bold, though none here is in a div. The h9 that matches nothing
    // must not cost .loud its bold.
    const QByteArray css =
        "/* the book's own look */ body, p { font-family: \"Comic Sans MS\", cursive; font-size: 3em; "
        "line-height: 4; color: #884400 }\n"
        "p.centred { text-align: center; text-indent: 2em } .loud, h9 { font-weight: bold }\n"
        "span.soft { font-style: italic; font-size: 30px } @media screen { p { text-align: right; } }\n"
        "div p { font-weight: bold }";
    QByteArray paragraphs;
    QStringList plain;
    for (int i = 0; i < 3; ++i) {
        // Twelve repeats make some 240 characters, far more than fit in 500 pixels, so each
        // paragraph has to wrap.
        const QString text = QStringLiteral("Абзац %1: ").arg(i) + QStringLiteral("длинные слова книги ").repeated(12);
        paragraphs += "<p>" + text.toUtf8() + "</p>\n";
        // The repeated text ends in a blank, which HTML drops at the end of a paragraph. Trimming
        // the plain copy keeps both books the same text.
        plain << text.trimmed();
    }
    QTemporaryDir directory;
    BookViewer viewer;
    viewer.SetTextFont(TestFont());
    viewer.resize(500, 400);
    viewer.show();
    viewer.LoadFromFile(WriteFileIn(directory, "книга.txt", plain.join('\n').toUtf8()));
    // Taken before the next load, which replaces the book in the same viewer. Font and width stay
    // as they are, so any difference in the lines would come from the EPUB.
    const QStringList plainLines = LinesOf(viewer);
    viewer.LoadFromFile(
        WriteFileIn(directory, "книга.epub",
                    OneChapterBook(Chapter(paragraphs, "<link href=\"../book.css\" rel=\"stylesheet\"/>"),
                                   {StoredEntry("OEBPS/book.css", css)})));
    EXPECT_EQ(LinesOf(viewer), plainLines);
    // Three paragraphs in more than six lines prove that wrapping took place; without it the
    // comparison above would hold whatever the font size.
    EXPECT_GT(plainLines.size(), 6);

    // This book is parsed without a viewer to look at the formats themselves. Its rules come from
    // three places: a <style> element, the linked sheet and a style attribute.
    const BookText book = ParseBook(OneChapterBook(
        Chapter("<p class=\"centred\">Середина <span class=\"soft\">тихо</span></p>"
                "<p class=\"loud\" style=\"font-style: italic; font-size: 40px; text-indent: 6pt\">Громко</p>",
                "<style>p { text-indent: 1em }</style><link href=\"../book.css\" rel=\"stylesheet\"/>"),
        {StoredEntry("OEBPS/book.css", css)}));
    ASSERT_EQ(Paragraphs(book), QStringList({"Середина тихо", "Громко"}));
    // Covers the runs of both paragraphs, so the 3em of the sheet, the 30px of the span, the 40px
    // of the style attribute and the colour must all have left these fields at their unset values.
    for (const FormatRun& run : book.runs) {
        const TextFormat& format = book.textFormats[static_cast<size_t>(run.format)];
        EXPECT_EQ(format.family, QString());
        EXPECT_EQ(format.pointSize, 0);
        EXPECT_EQ(format.relativeSize, 0);
        EXPECT_FALSE(format.color.isValid());
    }
    const ParagraphFormat centred = book.paragraphFormats[static_cast<size_t>(book.paragraphs[0].format)];
    EXPECT_EQ(centred.alignment, ParagraphAlignment::Center);
    // The 2em of p.centred wins over the 1em of the plain p rule. An em counts as 12 here: 2 × 12
    // = 24. Had the sheet's font-size of 3em been applied, the indent would be 72.
    EXPECT_EQ(centred.firstLineIndent, 24);
    EXPECT_TRUE(FormatOf(book, "тихо").italic);
    EXPECT_FALSE(FormatOf(book, "Середина").italic);
    EXPECT_FALSE(FormatOf(book, "Середина").bold);
    const ParagraphFormat loud = book.paragraphFormats[static_cast<size_t>(book.paragraphs[1].format)];
    // The only alignment that could reach this paragraph is the "right" inside @media screen, and
    // it is not taken.
    EXPECT_EQ(loud.alignment, ParagraphAlignment::Left);
    // The style attribute's 6pt wins over the 1em of the <style> element, which would give 12.
    EXPECT_EQ(loud.firstLineIndent, 6);
    EXPECT_TRUE(FormatOf(book, "Громко").bold);
    EXPECT_TRUE(FormatOf(book, "Громко").italic);
}

// What opening a file shows: its lines, or the reason of the error it raises.
struct Shown {
    // Compared only when the book opens; left empty where a reason is expected.
    QStringList lines;
    // The part of the message after the file's path and the colon. Empty means that the book must
    // open.
    QString reason;
};

// One book and what opening it must show. The name is also the end of the file's name, so its
// extension is part of the case: "named.txt" is an EPUB that the name does not give away.
struct EpubCase {
    const char* name;
    // A function and not the bytes, so a book is built when its test runs and not when the suite
    // is registered. The lambdas convert to this pointer only because they capture nothing.
    QByteArray (*bytes)();
    Shown expected;
};

// GoogleTest finds this by the type of its argument and prints the name instead of the parameter's
// raw bytes. The suites below pass no name generator, so the tests are numbered, and this text
// tells which case failed.
void PrintTo(const EpubCase& c, std::ostream* out) { *out << c.name; }

class EpubFileCase : public testing::TestWithParam<EpubCase> {};

// Each case opens its book over one already shown, as the refusals must leave that one in place.
// Both outcomes are checked against the same expectation: a book that opens must have an empty
// reason, and an error must carry exactly the expected one.
TEST_P(EpubFileCase, ShowsWhatCanBeReadOrSaysWhyNot) {
    QTemporaryDir directory;
    BookViewer viewer;
    viewer.SetTextFont(TestFont());
    viewer.resize(1000, 400);
    viewer.show();
    viewer.LoadFromFile(WriteFileIn(directory, "before.txt", "Прежняя книга"));
    const QString path = WriteFileIn(directory, QStringLiteral("Книга %1").arg(GetParam().name), GetParam().bytes());
    QElapsedTimer timer;
    timer.start();
    try {
        viewer.LoadFromFile(path);
        // Reached only when nothing was thrown, so a case that expects a reason fails here.
        EXPECT_EQ(GetParam().expected.reason, "") << "no error";
        EXPECT_EQ(LinesOf(viewer), GetParam().expected.lines);
    } catch (const BookLoadError& error) {
        // The whole message is compared, path included. When a book that should open is refused,
        // the expected reason is empty and the comparison fails, showing the real message.
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  QStringLiteral("Не удалось прочитать файл «%1»: %2").arg(path, GetParam().expected.reason));
        EXPECT_EQ(LinesOf(viewer), QStringList({"Прежняя книга"})) << "the book shown before stays";
    }
    // Stands behind the try block, so the limit holds for books that open and for books that are
    // refused.
    EXPECT_LT(timer.elapsed(), 10000) << "never a hang";
}

// The file named as encrypted is the chapter in both cases that use this, so they differ in the
// algorithm alone: the one for embedded fonts lets the book open, AES has it refused.
QByteArray Encryption(const QByteArray& algorithm) {
    return "<?xml version=\"1.0\"?><encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" "
           "xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\"><enc:EncryptedData><enc:EncryptionMethod Algorithm=\"" +
           algorithm +
           "\"/><enc:CipherData><enc:CipherReference URI=\"OEBPS/text/chapter.xhtml\"/></enc:CipherData>"
           "</enc:EncryptedData></encryption>";
}

// The entry passed in has to be named OEBPS/a.xhtml, where the spine looks for its first chapter.
// The second, "gone", is in manifest and spine but not in the archive, so each book made here also
// has a missing chapter between the two.
QByteArray TwoChapters(const zip_bytes::Entry& first) {
    return epub_bytes::Book(
        {Mimetype(), Container(),
         StoredEntry("OEBPS/content.opf",
                     Package("", {}, {{"a", "a.xhtml"}, {"b", "b.xhtml"}, {"gone", "gone.xhtml"}}, {"a", "gone", "b"})),
         first, StoredEntry("OEBPS/b.xhtml", Chapter("<p>Вторая глава</p>"))});
}

// Each repeat opens three elements, a div, a blockquote and an em, so the chapter goes 300,000
// levels deep.
constexpr int kDeepNesting = 100000;
const QByteArray kSecretPng = Encoded(Filled(5, 5, Qt::green), "PNG");

// Books that must open, so each reason is empty: the file has an unexpected name, lacks one of its
// parts, or holds pictures of different kinds.
INSTANTIATE_TEST_SUITE_P(
    Recognition, EpubFileCase,
    testing::Values(
        EpubCase{"named.txt", [] { return OneChapterBook(Chapter("<p>Это EPUB</p>")); }, {{"Это EPUB"}, ""}},
        EpubCase{"without a mimetype.epub",
                 [] {
                     return epub_bytes::Book(
                         {Container(), StoredEntry("OEBPS/content.opf", Package("", {}, {{"c", "c.html"}}, {"c"})),
                          StoredEntry("OEBPS/c.html", Chapter("<p>Без mimetype</p>"))});
                 },
                 {{"Без mimetype"}, ""}},
        EpubCase{"without a container.epub",
                 [] {
                     // With neither container nor package there is no spine, and the content
                     // documents are read as they stand in the archive. The names z and a are in
                     // the opposite order of the alphabet to show that nothing sorts them. The
                     // style sheet adds no text.
                     return epub_bytes::Book({Mimetype(), StoredEntry("z.xhtml", Chapter("<p>Первым в архиве</p>")),
                                              StoredEntry("a.xhtml", Chapter("<p>Вторым в архиве</p>")),
                                              StoredEntry("style.css", "p { }")});
                 },
                 {{"Первым в архиве", "Вторым в архиве"}, ""}},
        EpubCase{"whose package is missing.epub",
                 [] {
                     // The container names a package that the archive does not have. The book is
                     // then read from its content documents, one with the ending .htm among them.
                     return epub_bytes::Book({Mimetype(), Container("OEBPS/gone.opf"),
                                              StoredEntry("OEBPS/one.htm", Chapter("<p>Один</p>"))});
                 },
                 {{"Один"}, ""}},
        EpubCase{"with obfuscated fonts.epub",
                 [] {
                     return OneChapterBook(
                         Chapter("<p>Шрифты спрятаны, текст нет</p>"),
                         {StoredEntry("META-INF/encryption.xml", Encryption("http://www.idpf.org/2008/embedding"))});
                 },
                 {{"Шрифты спрятаны, текст нет"}, ""}},
        EpubCase{"a GIF picture.epub",
                 [] {
                     // The image stands between the paragraphs and not within one, and so gets a
                     // line of its own.
                     return OneChapterBook(Chapter("<p>До</p><img src=\"../p.gif\"/><p>После</p>"),
                                           {StoredEntry("OEBPS/p.gif", kGif)});
                 },
                 {{"До", PictureText(), "После"}, ""}},
        // A picture within a sentence stays on its text line.
        EpubCase{"a picture within a sentence.epub",
                 [] {
                     return OneChapterBook(Chapter("<p>Слева <img src=\"../p.gif\"/> справа</p><p>Дальше</p>"),
                                           {StoredEntry("OEBPS/p.gif", kGif)});
                 },
                 {{"Слева " + PictureText() + " справа", "Дальше"}, ""}},
        // A drawing is shown; one that takes a picture from elsewhere is not.
        EpubCase{"SVG pictures.epub",
                 [] {
                     // Only one picture is expected for the two images: the drawing that refers to
                     // another file leaves no placeholder behind.
                     return OneChapterBook(
                         Chapter("<p>До</p><img src=\"../drawing.svg\"/><img src=\"../takes.svg\"/><p>После</p>"),
                         {StoredEntry("OEBPS/drawing.svg", kDrawing),
                          StoredEntry("OEBPS/takes.svg", QByteArray(kDrawing).replace(
                                                             "<rect", "<image href=\"/etc/picture.png\"/><rect"))});
                 },
                 {{"До", PictureText(), "После"}, ""}}));

// Two outcomes are mixed here: some books show what could be read, with an empty reason, and
// others are refused as a whole, with no lines expected.
INSTANTIATE_TEST_SUITE_P(
    Damaged, EpubFileCase,
    testing::Values(
        EpubCase{"DRM.epub",
                 [] {
                     // The chapter itself is stored as readable XHTML; the entry in encryption.xml
                     // alone has the book refused.
                     return OneChapterBook(Chapter("<p>Секрет</p>"),
                                           {StoredEntry("META-INF/encryption.xml",
                                                        Encryption("http://www.w3.org/2001/04/xmlenc#aes128-cbc"))});
                 },
                 {{}, "Книга зашифрована (DRM)"}},
        EpubCase{"a missing and a damaged chapter.epub",
                 [] {
                     zip_bytes::Entry damaged = StoredEntry("OEBPS/a.xhtml", Chapter("<p>Первая глава</p>"));
                     // One bit of the stored checksum is flipped while the chapter's bytes stay
                     // whole, so only comparing the checksum can tell that the entry is damaged.
                     // The chapter is left out and the book goes on with the next.
                     damaged.crc ^= 1;
                     return TwoChapters(damaged);
                 },
                 {{"Вторая глава"}, ""}},
        EpubCase{"not well-formed.epub",
                 [] {
                     // Written out without Chapter, which would add an XML declaration and close
                     // its tags. The bytes are UTF-8 although the meta element says windows-1251,
                     // and the expected text shows that UTF-8 is used. An unknown entity stays as
                     // written, and a <p> or <div> ends the paragraph left open before it.
                     return OneChapterBook(
                         "<html><head><meta charset=\"windows-1251\"><title>x</title></head><body>"
                         "<p>Неверная&nbsp;кодировка в meta &amp; &unknown; &mdash; <b>жирный<p>Дальше<br>строка"
                         "<div>Блок <i>без конца");
                 },
                 {{"Неверная\u00A0кодировка в meta & &unknown; — жирный", "Дальше", "строка", "Блок без конца"}, ""}},
        EpubCase{"in Windows-1251.epub",
                 [] {
                     // "Съешь же ещё" in Windows-1251.
                     return OneChapterBook(
                         "<?xml version=\"1.0\" encoding=\"windows-1251\"?><html><body><p>"
                         "\xd1\xfa\xe5\xf8\xfc \xe6\xe5 \xe5\xf9\xb8</p></body></html>");
                 },
                 {{"Съешь же ещё"}, ""}},
        EpubCase{"paths that leave the archive.epub",
                 [] {
                     // Steps up beyond the archive's root stop at the root, so the first path
                     // finds secret.png; a leading slash counts from the root too, for the abs.png
                     // image and for the image inside the svg. The file: and http: addresses give
                     // no picture, and the svg's text is not shown.
                     return OneChapterBook(
                         Chapter("<p>Начало</p><img src=\"../../../../secret.png\"/><img src=\"/OEBPS/abs.png\"/>"
                                 "<img src=\"file:///etc/passwd\"/><img src=\"http://example.com/a.png\"/>"
                                 "<svg xmlns:xlink=\"http://www.w3.org/1999/xlink\"><image xlink:href=\"/secret.png\"/>"
                                 "<text>рисунок</text></svg><p>Конец</p>",
                                 "<link rel=\"stylesheet\" href=\"http://example.com/a.css\"/>"),
                         {StoredEntry("secret.png", kSecretPng), StoredEntry("OEBPS/abs.png", kSecretPng)});
                 },
                 // The three pictures found inside the archive stand side by side, as images do
                 // in HTML.
                 {{"Начало", PictureText() + PictureText() + PictureText(), "Конец"}, ""}},
        EpubCase{"nested deep.epub",
                 [] {
                     // At 45 bytes a repeat this comes to about 4.5 MB, below the 10 MB at which a
                     // book is refused for its unpacked size, so it is the depth that is tested.
                     return OneChapterBook(
                         Chapter("<p>До</p>" + QByteArray("<div><blockquote><em>").repeated(kDeepNesting) + "глубоко" +
                                 QByteArray("</em></blockquote></div>").repeated(kDeepNesting) + "<p>После</p>"));
                 },
                 // The parser reads no deeper than 256 elements and stops there.
                 {{"До"}, ""}},
        EpubCase{
            "zip bomb.epub",
            [] { return TwoChapters(zip_bytes::DeflatedBookWithZeros("OEBPS/a.xhtml", Chapter("<p>Бомба</p>"), 300)); },
            {{}, "Книга в архиве после распаковки больше 10 МБ"}},
        EpubCase{"cut.epub",
                 [] {
                     const QByteArray book = NovelWithEverything();
                     // A ZIP archive keeps its directory at the end, so the cut takes it away. The
                     // entries at the front are still whole, yet the book is refused and not shown
                     // in part.
                     return book.left(book.size() * 2 / 3);
                 },
                 {{}, "Архив повреждён"}}));

}  // namespace
