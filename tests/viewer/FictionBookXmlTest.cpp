// The XML of FictionBook books where a reader of XML goes wrong most easily: references of
// every kind, markup within text, attributes, prefixes, encodings, and documents that are
// cut short or broken, each with the lines the user sees. A document that is not
// well-formed shows what was read up to the fault.

#include "BookTextTesting.h"
#include "QStringPrinting.h"
#include "viewer/formats/BookFile.h"
#include "viewer/formats/FictionBookReader.h"

#include <QImage>
#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// The body is put in as it is, so it may close the first body and open a second one, which the
// closing tag added here then ends. Its bytes have to be in the encoding the prolog declares.
QByteArray Book(const QByteArray& body, const QByteArray& prolog = "<?xml version=\"1.0\" encoding=\"utf-8\"?>") {
    // The cases of documents cut short strip the ending "</body></FictionBook>" with its line end
    // by exact match. If the ending changes here and not there, nothing is stripped and those
    // documents are whole again.
    return prolog + "\n<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" " +
           "xmlns:l=\"http://www.w3.org/1999/xlink\"><body>" + body + "</body></FictionBook>\n";
}

// Puts the declarations into the document type's internal subset. The XML declaration names no
// encoding, so the document is read as UTF-8.
QByteArray WithEntities(const QByteArray& declarations, const QByteArray& body) {
    return Book(body, "<?xml version=\"1.0\"?>\n<!DOCTYPE FictionBook [" + declarations + "]>");
}

QByteArray Utf16BigEndianWithMark(const QString& text) {
    // The mark FE FF comes first; then each unit follows with its high byte before its low one,
    // which the cast to char cuts off.
    QByteArray bytes("\xfe\xff");
    for (const QChar c : text) bytes.append(static_cast<char>(c.unicode() >> 8)).append(static_cast<char>(c.unicode()));
    return bytes;
}

QByteArray PngBase64() {
    QImage image(2, 2, QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled.
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    // QImage::save needs a device open for writing. QBuffer writes straight into png, so the array
    // is complete once save returns.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png.toBase64();
}

// Far deeper than a call stack can be relied on to follow, so a reader that calls itself for each
// level would be likely to crash. The tags alone make 1.4 million bytes: 200000 times "<x>" and
// "</x>".
constexpr int kDeepNesting = 200000;

struct XmlCase {
    const char* name;
    // A function and not the bytes, so a document is built when its test runs; the lambdas given
    // here cannot capture anything, or they would not convert to the pointer.
    QByteArray (*bytes)();
    QStringList lines;
};

void PrintTo(const XmlCase& c, std::ostream* out) { *out << c.name; }

class FictionBookXml : public testing::TestWithParam<XmlCase> {};

// The whole list is compared, so a case fails both when a line before the fault is lost and when
// one behind it, such as "После", still appears.
TEST_P(FictionBookXml, ShowsTheLinesReadUpToAnyFault) {
    EXPECT_EQ(Paragraphs(ParseBook(GetParam().bytes())), GetParam().lines);
}

// A faulty reference takes the stretch of text it stands in with it: of "Второй &#0; конец" not
// even "Второй" is shown. An unknown name is no fault and stays as written, and "&amp;nbsp;" is
// decoded once, giving "&nbsp;" and not a blank.
INSTANTIATE_TEST_SUITE_P(
    References, FictionBookXml,
    testing::Values(
        XmlCase{"predefined and named of HTML",
                [] { return Book("<p>&lt;&amp;&gt; &quot;&apos; a&nbsp;b&mdash;&laquo;в&raquo;&hellip;&Omega;</p>"); },
                {"<&> \"' a\u00A0b—«в»…Ω"}},
        XmlCase{"decimal and hexadecimal",
                [] { return Book("<p>&#1046;&#x416;&#x436; &#128512;&#x1F600;</p>"); },
                {"ЖЖж 😀😀"}},
        XmlCase{"undeclared kept as its text", [] { return Book("<p>&bogus; &amp;nbsp;</p>"); }, {"&bogus; &nbsp;"}},
        XmlCase{"a character reference that is no character ends the reading",
                [] { return Book("<p>Первый</p><p>Второй &#0; конец</p><p>После</p>"); },
                {"Первый"}},
        XmlCase{"an uppercase X ends the reading",
                [] { return Book("<p>Первый</p><p>Второй &#X41; конец</p><p>После</p>"); },
                {"Первый"}},
        XmlCase{"a reference without its semicolon ends the reading",
                [] { return Book("<p>Первый</p><p>Второй &mdash конец</p>"); },
                {"Первый"}},
        XmlCase{"declared in the document type",
                [] { return WithEntities("<!ENTITY rus \"Русь\"><!ENTITY zh \"&#1046;\">", "<p>&rus; и &zh;</p>"); },
                {"Русь и Ж"}},
        XmlCase{"declared ones within a declared one, no longer than it",
                [] { return WithEntities("<!ENTITY a \"да\"><!ENTITY both \"&a;\">", "<p>&both;</p>"); },
                {"да"}},
        XmlCase{"declared ones that would grow the text are never expanded",
                [] {
                    // "&b;" has 3 characters and would become "ха" four times, 8 characters, so
                    // the reading ends before it. "&both;" in the case above shrinks from 6
                    // characters to 2 and is expanded. Lengths count in characters: "Русь" takes
                    // more bytes than "&rus;" and is still allowed.
                    return WithEntities("<!ENTITY a \"ха\"><!ENTITY b \"&a;&a;&a;&a;\">",
                                        "<p>До</p><p>&b;</p><p>После</p>");
                },
                {"До"}},
        XmlCase{"a declared one longer than its reference is never expanded",
                [] { return WithEntities("<!ENTITY e \"длинный текст\">", "<p>До</p><p>&e;</p><p>После</p>"); },
                {"До"}},
        XmlCase{"a declared one that holds markup is never read as markup",
                [] { return WithEntities("<!ENTITY e \"&#60;\">", "<p>До</p><p>&e;</p><p>После</p>"); },
                {"До"}},
        XmlCase{"an external one is nothing and is never loaded",
                [] {
                    // Unlike the declared ones refused above, this reference does not end the
                    // reading: it adds nothing, and the text goes on behind it. Were the named
                    // file read, its contents would show in the first line.
                    return WithEntities("<!ENTITY secret SYSTEM \"file:///etc/passwd\">",
                                        "<p>До &secret;после</p><p>Дальше</p>");
                },
                {"До после", "Дальше"}}));

// Comments and instructions leave no gap, so "на", "ча" and "ло" join into one word. A lone "->"
// does not close a comment. The last cases differ in what survives: "]]>" drops the text before it
// in the same stretch, a forbidden character keeps it.
INSTANTIATE_TEST_SUITE_P(
    MarkupInText, FictionBookXml,
    testing::Values(XmlCase{"CDATA as it is",
                            [] { return Book("<p>Тег <![CDATA[<emphasis>&amp;</emphasis>]]> как текст</p>"); },
                            {"Тег <emphasis>&amp;</emphasis> как текст"}},
                    XmlCase{"comments and processing instructions within words",
                            [] { return Book("<p>на<!-- это не конец ->-->ча<?pi данные ?>ло<!---->!</p>"); },
                            {"начало!"}},
                    XmlCase{"a double hyphen within a comment ends the reading",
                            [] { return Book("<p>Первый</p><!-- a -- b --><p>После</p>"); },
                            {"Первый"}},
                    XmlCase{"the end of CDATA outside of it ends the reading",
                            [] { return Book("<p>Первый</p><p>Второй ]]> конец</p>"); },
                            {"Первый"}},
                    XmlCase{"a character XML does not allow ends the reading after the text before it",
                            [] { return Book("<p>Первый</p><p>Второй\x01третий</p><p>После</p>"); },
                            {"Первый", "Второй"}},
                    XmlCase{"an XML declaration within the document ends the reading",
                            [] { return Book("<p>Первый</p><?xml version=\"1.0\"?><p>После</p>"); },
                            {"Первый"}}));

// A body named "notes" is shown last, behind the "* * *" line, which makes the value of an
// attribute visible in the lines: '&#110;otes' has to be decoded to "notes" for the separator to
// appear. A fault within a tag loses that element and all behind it.
INSTANTIATE_TEST_SUITE_P(
    Attributes, FictionBookXml,
    testing::Values(
        XmlCase{"either quote, references in values",
                [] { return Book("<p>Текст</p></body><body name='&#110;otes'><p title=\"'&quot;\">Примечание</p>"); },
                {"Текст", "* * *", "Примечание"}},
        XmlCase{"a picture named through a reference",
                [] {
                    // The binary goes behind the body, where Book leaves no place for it, by
                    // replacing the root's closing tag. "&#35;pic" has to decode to "#pic" to
                    // match the id, and the data is a real PNG so that there is a picture to show.
                    return Book("<p>До</p><image l:href=\"&#35;pic\"/><p>После</p>")
                        .replace("</FictionBook>", "<binary id='pic' content-type='image/png'>" + PngBase64() +
                                                       "</binary></FictionBook>");
                },
                {"До", PictureText(), "После"}},
        XmlCase{"a default of the document type",
                [] {
                    // Neither body writes a name, so the declared default reaches both of them;
                    // the separator is still expected between the two and not before the first.
                    return Book("<p>Текст</p></body><body><p>Примечание</p>",
                                "<!DOCTYPE FictionBook [<!ATTLIST body name CDATA \"notes\">]>");
                },
                {"Текст", "* * *", "Примечание"}},
        XmlCase{"the same attribute twice ends the reading",
                [] { return Book("<p>Первый</p><p id=\"1\" id=\"2\">Второй</p>"); },
                {"Первый"}},
        XmlCase{"a value without quotes ends the reading",
                [] { return Book("<p>Первый</p><p id=1>Второй</p>"); },
                {"Первый"}},
        XmlCase{"'<' in a value ends the reading",
                [] { return Book("<p>Первый</p><p id=\"a<b\">Второй</p>"); },
                {"Первый"}}));

// Elements are known by their names without prefix, and an unknown one shows its contents. The
// sign × is not allowed in XML names though it lies among letters that are. Where a tag is at
// fault, the text read before it is kept, without its trailing blank.
INSTANTIATE_TEST_SUITE_P(
    Names, FictionBookXml,
    testing::Values(
        XmlCase{"prefixes that are not declared",
                [] {
                    // Written out in full, because Book gives the root a default namespace and no
                    // prefix; here neither fb nor x is bound to anything.
                    return QByteArray(
                        "<fb:FictionBook><fb:body><fb:p>Текст <x:emphasis>курсив</x:emphasis></fb:p></fb:body>"
                        "</fb:FictionBook>");
                },
                {"Текст курсив"}},
        XmlCase{"Cyrillic element names are names", [] { return Book("<p>Один <ёж>два</ёж></p>"); }, {"Один два"}},
        XmlCase{"a name that is no name of XML ends the reading",
                [] { return Book("<p>Первый</p><p>Второй <a×b>три</a×b></p>"); },
                {"Первый", "Второй"}},
        XmlCase{"a name of two prefixes ends the reading",
                [] { return Book("<p>Первый</p><a:b:c>Второй</a:b:c>"); },
                {"Первый"}},
        XmlCase{"tags that do not match end the reading after the text before them",
                [] { return Book("<p>Один <emphasis>два</p><p>три</p>"); },
                {"Один два"}},
        XmlCase{"elements nested deeper than any book",
                [] {
                    // The unknown elements show nothing themselves, but a paragraph inside them is
                    // read as usual. "После" tells that the reader also finds its way back out
                    // through all the closing tags.
                    return Book("<p>До</p>" + QByteArray("<x>").repeated(kDeepNesting) + "<p>глубоко</p>" +
                                QByteArray("</x>").repeated(kDeepNesting) + "<p>После</p>");
                },
                {"До", "глубоко", "После"}}));

// An unfinished reference drops its stretch of text, while an unfinished CDATA section or comment
// leaves the text before it. The last document breaks off before any root element, so it does not
// count as FictionBook and its source is shown as plain text.
INSTANTIATE_TEST_SUITE_P(
    DocumentsCutShort, FictionBookXml,
    testing::Values(
        XmlCase{"within a reference",
                [] { return Book("<p>Первый</p><p>Второй &mda").replace("</body></FictionBook>\n", ""); },
                {"Первый"}},
        XmlCase{"within CDATA",
                [] { return Book("<p>Первый</p><p>Второй<![CDATA[ text").replace("</body></FictionBook>\n", ""); },
                {"Первый", "Второй"}},
        XmlCase{"within a comment",
                [] { return Book("<p>Первый</p><p>Второй<!-- текст").replace("</body></FictionBook>\n", ""); },
                {"Первый", "Второй"}},
        XmlCase{"within the document type",
                [] { return QByteArray("<?xml version=\"1.0\"?><!DOCTYPE FictionBook [<!ENTITY e \"x\""); },
                {"<?xml version=\"1.0\"?><!DOCTYPE FictionBook [<!ENTITY e \"x\""}}));

// A character reference gives a Unicode number whatever the encoding of the document, so "&#1046;"
// is "Ж" in Windows-1251 too, while the bytes within CDATA are decoded like other text.
INSTANTIATE_TEST_SUITE_P(
    Encodings, FictionBookXml,
    testing::Values(XmlCase{"Windows-1251 with references and CDATA",
                            [] {
                                return Book(
                                    "<p>\xc6\xe8\xe7\xed\xfc&nbsp;&#1046;<![CDATA[\xe8 \xf2\xe5\xea\xf1\xf2]]></p>",
                                    "<?xml version=\"1.0\" encoding=\"windows-1251\"?>");
                            },
                            {"Жизнь\u00A0Жи текст"}},
                    XmlCase{"UTF-16 big-endian with its mark",
                            [] {
                                // Book returns UTF-8, so its result is decoded to a QString first
                                // and then written as UTF-16. The reference to U+1F600 has to come
                                // out as two units, a surrogate pair.
                                return Utf16BigEndianWithMark(
                                    QString::fromUtf8(Book("<p>Привет &#x1F600; &laquo;мир&raquo;</p>",
                                                           "<?xml version=\"1.0\" encoding=\"utf-16\"?>")));
                            },
                            {"Привет 😀 «мир»"}}));

// Text is read a block of units at a time where it holds nothing but characters: whatever
// else it holds counts wherever it stands in a block, with a word before it (of one letter
// to more than two blocks) and prose behind it.
struct TextCase {
    const char* name;
    const char* body;                // with "@" where the word goes
    std::vector<const char*> lines;  // the same
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class FictionBookTextAtEveryPlace : public testing::TestWithParam<TextCase> {};

TEST_P(FictionBookTextAtEveryPlace, ReadsAsUnitByUnit) {
    // Has to stay above twice the reader's block length, or the later positions within a second
    // block are no longer reached.
    constexpr int kLongestWord = 20;
    for (int length = 1; length <= kLongestWord; ++length) {
        // "ж" is one UTF-16 unit, so each round moves everything behind the word by one unit.
        const QString word = QString(length, u'ж');
        QStringList lines;
        // Lines without "@", such as "Первый", stay as they are; the sign must not be used for
        // anything else in a case.
        for (const char* line : GetParam().lines) lines << QString::fromUtf8(line).replace('@', word);
        // Works on a copy, as replace changes the array in place and the parameter's text is
        // needed again in the next round.
        const QByteArray body = QByteArray(GetParam().body).replace("@", word.toUtf8());
        // EXPECT lets the loop go on, so a failure lists every length that reads wrongly, which
        // points to the place in the block.
        EXPECT_EQ(Paragraphs(ParseBook(Book(body))), lines) << "a word of " << length;
    }
}

// A run of blanks, tabs and line ends gives one blank, and none at a paragraph's edges or behind a
// cell's tab or a U+2028 break. Brackets are text until "]]>" is complete. As before, that
// sequence loses the word in front of it, while a control character or U+FFFF (EF BF BF in UTF-8)
// leaves it standing.
INSTANTIATE_TEST_SUITE_P(
    Blocks, FictionBookTextAtEveryPlace,
    testing::Values(
        TextCase{"blanks, tabs and line ends as one blank",
                 "<p>@ \t\n\r  слово и ещё несколько слов\nпосле  него</p>",
                 {"@ слово и ещё несколько слов после него"}},
        TextCase{"blanks one by one", "<p>@ а б в г д е ж з и</p>", {"@ а б в г д е ж з и"}},
        TextCase{"blanks at the paragraph's start and end",
                 "<p>   @   длинный текст после слова   </p>",
                 {"@ длинный текст после слова"}},
        TextCase{"a blank behind a tab",
                 "<table><tr><td>а</td><td> @ длинный текст ячейки</td></tr></table>",
                 {"а\t@ длинный текст ячейки"}},
        TextCase{"a blank behind a line break",
                 "<p>@\u2028 длинный текст после разрыва</p>",
                 {"@\u2028длинный текст после разрыва"}},
        TextCase{"a reference", "<p>@&amp;длинный текст после ссылки &#1046;</p>", {"@&длинный текст после ссылки Ж"}},
        TextCase{
            "a bracket that ends nothing", "<p>@] и [длинный] текст ]] после</p>", {"@] и [длинный] текст ]] после"}},
        TextCase{
            "markup", "<p>@<emphasis>длинный текст</emphasis>после разметки</p>", {"@длинный текстпосле разметки"}},
        TextCase{"the end of CDATA ends the reading", "<p>Первый</p><p>@]]> длинный текст после</p>", {"Первый"}},
        TextCase{"a control character ends the reading after the text before it",
                 "<p>Первый</p><p>@\x01длинный текст после</p>",
                 {"Первый", "@"}},
        TextCase{"U+FFFF ends the reading after the text before it",
                 "<p>Первый</p><p>@\xef\xbf\xbfдлинный текст после</p>",
                 {"Первый", "@"}}));

}  // namespace
