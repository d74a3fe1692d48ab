// EPUB chapters that are well-formed XML, which our XML reader reads, beside ones that are
// not, which the HTML parser reads whole: each with the lines the user sees, the same
// whichever reads it.

#include "BookTextTesting.h"
#include "EpubBytes.h"
#include "QStringPrinting.h"
#include "viewer/formats/BookFile.h"

#include <gtest/gtest.h>

namespace {

using epub_bytes::Chapter;

// Wraps the bytes of one chapter in the smallest EPUB and checks the paragraphs that parsing the
// book gives. A row of the table holds a chapter and its expected lines; the single test passes
// the chapter through OneChapterBook and ParseBook, and no viewer takes part. The package is given
// an empty title and no authors, so the expected lists hold the chapter's own text and nothing
// else.
QByteArray OneChapterBook(const QByteArray& chapter) {
    using namespace epub_bytes;
    return Book({Mimetype(), Container(),
                 zip_bytes::StoredEntry("OEBPS/content.opf", Package("", {}, {{"c", "c.xhtml"}}, {"c"})),
                 zip_bytes::StoredEntry("OEBPS/c.xhtml", chapter)});
}

constexpr int kNesting = 300;  // deeper than the HTML parser reads

// An entry of lines is a whole paragraph: a break inside one stays in its string as U+2028 and
// does not start another entry.
struct ChapterCase {
    const char* name;
    QByteArray chapter;
    QStringList lines;
};

void PrintTo(const ChapterCase& c, std::ostream* out) { *out << c.name; }

class EpubXhtml : public testing::TestWithParam<ChapterCase> {};

TEST_P(EpubXhtml, ShowsTheChaptersLines) {
    EXPECT_EQ(Paragraphs(ParseBook(OneChapterBook(GetParam().chapter))), GetParam().lines);
}

// The XHTML 1.1 case relies on Chapter writing exactly "<!DOCTYPE html>": if that text changed,
// the replace would do nothing and the case would pass without its document type. The Windows-1251
// case spells out its whole document, because the declaration must name the encoding of the bytes.
INSTANTIATE_TEST_SUITE_P(
    Chapters, EpubXhtml,
    testing::Values(
        ChapterCase{"well-formed", Chapter("<p>Один</p>\n<p>Два <em>три</em></p>"), {"Один", "Два три"}},
        ChapterCase{"an unclosed break, read whole by the HTML parser",
                    Chapter("<p>Один<br>два</p><p>Три</p>"),
                    {"Один\u2028два", "Три"}},
        ChapterCase{"entities of HTML without their document type",
                    Chapter("<p>а&nbsp;б&mdash;&laquo;в&raquo; &#x416; &bogus;</p>"),
                    {"а\u00A0б—«в» Ж &bogus;"}},
        ChapterCase{"the document type of XHTML 1.1, never loaded",
                    Chapter("<p>а&nbsp;б</p>")
                        .replace("<!DOCTYPE html>",
                                 "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
                                 "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">"),
                    {"а\u00A0б"}},
        ChapterCase{
            "anchors closed at once", Chapter("<p><a id=\"p1\"/>Текст <a id=\"p2\"/>дальше</p>"), {"Текст дальше"}},
        ChapterCase{"tags in capitals", Chapter("<P>Один</P><DIV>Два<BR/>три</DIV>"), {"Один", "Два\u2028три"}},
        ChapterCase{"Windows-1251 declared",
                    QByteArray("<?xml version=\"1.0\" encoding=\"windows-1251\"?><html><body><p>\xc6\xe8\xe7\xed\xfc"
                               "</p></body></html>"),
                    {"Жизнь"}},
        ChapterCase{"deeper than the HTML parser reads, read by it up to there",
                    Chapter("<p>До</p>" + QByteArray("<div>").repeated(kNesting) + "глубоко" +
                            QByteArray("</div>").repeated(kNesting) + "<p>После</p>"),
                    {"До"}}));

}  // namespace
