// FictionBook books as the viewer opens them from a file: recognised by their content,
// laid out into display lines at two widths, and every kind of damaged input answered
// with the text that could be read or a message that names the file and the reason.
//
// encrypted.fb2.zip and two-books.zip were made with zip from every-element.fb2 (the
// first with a password); the other damaged archives are built here byte by byte.

#include "BookTextTesting.h"
#include "QStringPrinting.h"
#include "ViewerTesting.h"
#include "ZipBytes.h"
#include "viewer/formats/ZipArchive.h"
#include "viewer/widget/BookViewer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QFontMetricsF>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Writes books, whole or broken, into a temporary directory, opens them in a real viewer and
// compares the display lines, or the text of the error, with what is expected. Tests of layout, of
// recognition by content and of loading the archive library stand alone; the rest are rows of
// tables run by one parameterised test, which opens a plain book first so that a failed load can
// be seen to leave it in place. Small builders make the bytes of a row when its test runs, and
// some of them search for the exact text that Document writes.
constexpr char kWord[] = "слово";
constexpr int kProseFirstLineIndentPoints = 18;
constexpr int kPointsPerInch = 72;

// Joined by single spaces with none at the end, so a test that expects a wrapped line adds the
// space that stays at its end.
QString Words(int count) {
    QStringList words;
    for (int i = 0; i < count; ++i) words << QString(kWord);
    return words.join(u' ');
}

// The body goes in as raw bytes, so text in another encoding needs a declaration of its own. Other
// builders look for the closing tags and the line feed after them by their exact text; change them
// here and those replacements silently do nothing.
QByteArray Document(const QByteArray& body,
                    const QByteArray& declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>") {
    return declaration + "\n<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" " +
           "xmlns:l=\"http://www.w3.org/1999/xlink\"><body>" + body + "</body></FictionBook>\n";
}

QByteArray Red(int width, int height, const char* format) { return Encoded(Filled(width, height, Qt::red), format); }

class FictionBookFileTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(directory_.isValid());
        // The same font that WidthForWords measures; with another one the computed widths would no
        // longer give the expected number of words.
        viewer_.SetTextFont(TestFont());
        viewer_.resize(1000, 400);
        viewer_.show();
    }

    QString WriteFile(const QString& name, const QByteArray& bytes) { return WriteFileIn(directory_, name, bytes); }
    QStringList Lines() const { return LinesOf(viewer_); }

    // A width at which exactly `words` words of the test text fit on a line that starts
    // indent pixels in.
    static int WidthForWords(int words, qreal indent) {
        const QFontMetricsF metrics(TestFont());
        // Half of what one more word would need: the asked number of words fits with this much to
        // spare, and the next word lacks as much, so rounding cannot change the count.
        const qreal slack = metrics.horizontalAdvance(QString(" ") + QString(kWord)) / 2;
        return static_cast<int>(std::ceil(indent + metrics.horizontalAdvance(Words(words)) + slack)) +
               2 * BookViewer::kSideMargin;
    }

    // Declared before the viewer, so it is destroyed after it, and the files outlast the viewer
    // that opened them.
    QTemporaryDir directory_;
    BookViewer viewer_;
};

TEST_F(FictionBookFileTest, EveryElementShowsOneLineAParagraphWhenWide) {
    // The name says plain text while the content is FictionBook in Windows-1251: the content has
    // to decide.
    viewer_.LoadFromFile(WriteFile("книга.txt", Fixture("every-element-cp1251.fb2")));
    EXPECT_EQ(Lines(), EveryElementParagraphs());
}

// Looks for the library among the files mapped into this process, which Linux lists in
// /proc/self/maps. If the list cannot be opened the answer is false, and the test's last check
// then fails.
bool ZipLibraryMapped() {
    QFile maps("/proc/self/maps");
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libzip.so");
}

// libzip and what it needs are not loaded with the program (each test runs in a process of
// its own): the first archive loads it.
TEST_F(FictionBookFileTest, ZipLibraryIsLoadedAtTheFirstArchive) {
    // The book without an archive has to come first: the check after it means something only while
    // this process has opened no archive.
    viewer_.LoadFromFile(WriteFile("книга.fb2", Document("<p>Книга без архива</p>")));
    EXPECT_FALSE(ZipLibraryMapped());
    viewer_.LoadFromFile(WriteFile("книга.fb2.zip", zip_bytes::Archive({zip_bytes::DeflatedEntry(
                                                        "книга.fb2", Document("<p>Книга в архиве</p>"))})));
    EXPECT_EQ(Lines(), QStringList({"Книга в архиве"}));
    EXPECT_TRUE(ZipLibraryMapped());
}

TEST_F(FictionBookFileTest, ProseAndHeadingsAtTwoWidths) {
    // Prose starts its first line further in; a heading is a line of its own.
    const QByteArray body = "<section><title><p>" + QByteArray(kWord) + "</p></title><p>" + Words(7).toUtf8() +
                            "</p><empty-line/><p>" + Words(2).toUtf8() + "</p></section>";
    // 18 points are a quarter of an inch: at 96 dots an inch, 18 * 96 / 72 = 24 pixels.
    const qreal indent = kProseFirstLineIndentPoints * viewer_.logicalDpiX() / static_cast<qreal>(kPointsPerInch);
    const QString path = WriteFile("two-widths.fb2", Document(body));
    // A line broken by wrapping keeps its last space. The second line has no indent and so more
    // room, yet must hold three words as well, which needs an indent narrower than the slack of
    // WidthForWords.
    const QString three = Words(3) + " ";

    viewer_.resize(WidthForWords(3, indent), 400);
    viewer_.LoadFromFile(path);
    // The heading's word, then seven words as 3 + 3 + 1, the empty line, and a paragraph of two
    // words that fits whole.
    EXPECT_EQ(Lines(), QStringList({kWord, three, three, Words(1), "", Words(2)}));

    // The book is not loaded again: the new width alone must lay it out afresh, seven words now
    // falling as 5 + 2.
    viewer_.resize(WidthForWords(5, indent), 400);
    EXPECT_EQ(Lines(), QStringList({kWord, Words(5) + " ", Words(2), "", Words(2)}));
}

// What opening a file shows: its lines, or the message of the error it raises.
struct Shown {
    // Compared only when the file opens; a row that expects an error leaves it empty.
    QStringList lines;
    QString reason;  // of the message
};

// The bytes come from a function, so a large book is built when its own test runs and not when the
// table is listed. Being a plain function pointer, it takes only lambdas that capture nothing.
struct FileCase {
    const char* name;
    QByteArray (*bytes)();
    Shown expected;
};

// GoogleTest finds this by the argument's type and prints the name in place of the raw bytes of
// the struct.
void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }

// Takes the viewer and directory from the fixture and GetParam from the interface; the fixture is
// already a testing::Test, so TestWithParam would bring in a second one.
class FictionBookFileCase : public FictionBookFileTest, public testing::WithParamInterface<FileCase> {};

TEST_P(FictionBookFileCase, ShowsWhatCanBeReadOrSaysWhyNot) {
    // The row's name ends the file's name, so its extension is part of the case.
    const QString path = WriteFile(QStringLiteral("Книга %1").arg(GetParam().name), GetParam().bytes());
    viewer_.LoadFromFile(WriteFile("before.txt", "Прежняя книга"));
    QElapsedTimer timer;
    timer.start();
    try {
        viewer_.LoadFromFile(path);
        // A row that expects an error but opens fails here, as its reason is not empty.
        EXPECT_EQ(GetParam().expected.reason, "") << "no error";
        EXPECT_EQ(Lines(), GetParam().expected.lines);
    } catch (const BookLoadError& error) {
        // Both arguments go in one call, so a percent sign followed by a digit in the path is not
        // taken for a place to fill.
        const QString message =
            QStringLiteral("Не удалось прочитать файл «%1»: %2").arg(path, GetParam().expected.reason);
        EXPECT_EQ(QString::fromUtf8(error.what()), message);
        EXPECT_EQ(Lines(), QStringList({"Прежняя книга"})) << "the book shown before stays";
    }
    EXPECT_LT(timer.elapsed(), 10000) << "never a hang";
}

// The id is written without the "#" that an image's href puts before it.
QByteArray Binary(const QByteArray& id, const QByteArray& base64) {
    return "<binary id=\"" + id + "\" content-type=\"image/png\">" + base64 + "</binary>";
}

// Cuts after the first place where the text occurs and keeps the text itself: "abcdef" cut after
// "cd" leaves "abcd". The text must occur in the bytes, since a failed search gives -1 and a
// meaningless length.
QByteArray CutAfter(const QByteArray& bytes, const QByteArray& text) {
    return bytes.left(bytes.indexOf(text) + text.size());
}

// A book of exactly size bytes: one paragraph, and a comment that fills it up.
QByteArray OfSize(qint64 size) {
    QByteArray book = Document("<p>Книга на пределе</p><!---->");
    // The spaces go inside the empty comment, so the shown text stays the same. A book of 200
    // bytes asked to be 1000 gets 800 of them; size must not be less than the book without
    // filling.
    return book.replace("<!--", "<!--" + QByteArray(size - book.size(), ' '));
}

// Ends inside an open paragraph: the closing tags are taken off so that the zeros follow as its
// text.
const QByteArray kBombStart = Document("<p>").replace("</p></body></FictionBook>\n", "");
constexpr uint32_t kBombBlocks = 300;  // of 4 MB: 1.2 GB of zeros
// Used for the opening and the closing tags alike, so the documents are well-formed and only their
// depth is unusual; a reader that called itself for every level would need 100,000 nested calls.
constexpr int kDeepNesting = 100000;

// Names and contents disagree on purpose: a book is known under a wrong extension, and HTML named
// as FB2 shows as plain text, tags included.
INSTANTIATE_TEST_SUITE_P(
    Recognition, FictionBookFileCase,
    testing::Values(
        FileCase{"fb2 named.txt", [] { return Document("<p>Это книга FB2</p>"); }, {{"Это книга FB2"}, ""}},
        FileCase{"html.fb2",
                 [] { return QByteArray("<html><body><p>Не книга</p></body></html>"); },
                 {{"<html><body><p>Не книга</p></body></html>"}, ""}},
        FileCase{
            "zipped fb2 named.zip", [] { return Fixture("every-element.fb2.zip"); }, {EveryElementParagraphs(), ""}},
        FileCase{"fb2 in an archive with its picture",
                 [] {
                     // The picture comes first and the book's entry has no extension, so neither
                     // place nor name tells which entry is the book.
                     return zip_bytes::Archive({zip_bytes::StoredEntry("cover.png", Red(8, 8, "PNG")),
                                                zip_bytes::StoredEntry("Книга", Document("<p>Книга в архиве</p>"))});
                 },
                 {{"Книга в архиве"}, ""}},
        FileCase{"photos.zip",
                 [] { return zip_bytes::Archive({zip_bytes::StoredEntry("photo.jpg", Red(8, 8, "JPEG"))}); },
                 {{},
                  "Это архив ZIP, в котором нет книги FB2 или EPUB; Folivant открывает только книги TXT, "
                  "RTF, FB2 и EPUB"}}));

// Two kinds of outcome: broken markup still opens with the text read before the fault, while an
// archive that cannot be read gives a message and no lines.
INSTANTIATE_TEST_SUITE_P(
    Damaged, FictionBookFileCase,
    testing::Values(
        FileCase{
            "cut in a paragraph.fb2",
            [] { return CutAfter(Document("<p>Первый абзац.</p><p>Второй абзац, который оборвался</p>"), "который"); },
            {{"Первый абзац.", "Второй абзац, который"}, ""}},
        FileCase{
            "cut in a tag.fb2",
            [] { return CutAfter(Document("<p>Первый абзац.</p><p>Второй</p><p class=\"x\">Третий</p>"), "<p cla"); },
            {{"Первый абзац.", "Второй"}, ""}},
        FileCase{"tags that do not match.fb2",
                 [] { return Document("<p>Первый</p><p>Второй</q><p>Третий</p>"); },
                 {{"Первый", "Второй"}, ""}},
        FileCase{"bad encoding name.fb2",
                 [] {
                     // "Съешь же ещё этих мягких французских булок, да выпей чаю." in Windows-1251.
                     return Document(
                         "<p>\xd1\xfa\xe5\xf8\xfc \xe6\xe5 \xe5\xf9\xb8 \xfd\xf2\xe8\xf5 \xec\xff\xe3\xea\xe8"
                         "\xf5 \xf4\xf0\xe0\xed\xf6\xf3\xe7\xf1\xea\xe8\xf5 \xe1\xf3\xeb\xee\xea, \xe4\xe0 "
                         "\xe2\xfb\xef\xe5\xe9 \xf7\xe0\xfe.</p>",
                         "<?xml version=\"1.0\" encoding=\"no-such-charset\"?>");
                 },
                 {{"Съешь же ещё этих мягких французских булок, да выпей чаю."}, ""}},
        FileCase{"entities of a document type.fb2",
                 [] {
                     QByteArray entities = "<!ENTITY e0 \"ха\">";
                     // Each entity is ten of the one before, so e9 would stand for 10^9 copies of
                     // e0, two billion letters. The text must end before the paragraph that refers
                     // to it.
                     for (int i = 1; i < 10; ++i)
                         entities += "<!ENTITY e" + QByteArray::number(i) + " \"" +
                                     QByteArray("&e" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
                     return "<?xml version=\"1.0\"?><!DOCTYPE FictionBook [" + entities +
                            "]><FictionBook><body><p>До сущности.</p><p>&e9;</p><p>После</p></body></FictionBook>";
                 },
                 {{"До сущности."}, ""}},
        FileCase{"external entity.fb2",
                 [] {
                     // The entity refers to a file on the disk; the expected lines end with the
                     // paragraph before the reference, and nothing of the file is shown.
                     return QByteArray(
                         "<?xml version=\"1.0\"?><!DOCTYPE FictionBook [<!ENTITY secret SYSTEM "
                         "\"file:///etc/passwd\">]><FictionBook><body><p>До</p><p>&secret;</p>"
                         "</body></FictionBook>");
                 },
                 {{"До"}, ""}},
        FileCase{"entities of HTML, undeclared.fb2",
                 [] {
                     // An unknown name stays as it was written, and "&amp;nbsp;" is decoded once
                     // only, giving the text "&nbsp;" and not a no-break space.
                     return Document(
                         "<p>Первый</p><p>нет&nbsp;такой&mdash;&laquo;цитаты&raquo; &#171;и&#xBB; &bogus; "
                         "&amp;nbsp;&hellip;</p><p>&Omega;&eacute;</p><p>После</p>");
                 },
                 {{"Первый", "нет\u00A0такой—«цитаты» «и» &bogus; &nbsp;…", "Ωé", "После"}, ""}},
        FileCase{"bad base64.fb2",
                 [] {
                     // Of four images only the last shows: the first has characters that are not
                     // base64, the second decodes to text that is no picture, and the third refers
                     // to an id that no binary has.
                     return Document(
                                "<p>Перед</p><image l:href=\"#bad\"/><image l:href=\"#text\"/>"
                                "<image l:href=\"#missing\"/><image l:href=\"#good\"/><p>После</p>")
                         .replace("</FictionBook>", Binary("bad", "iVBORw0K!!!GgoAAAANSUhEUg==") +
                                                        Binary("text", QByteArray("не картинка").toBase64()) +
                                                        Binary("good", Red(4, 2, "PNG").toBase64()) + "</FictionBook>");
                 },
                 {{"Перед", PictureText(), "После"}, ""}},
        FileCase{"a body within a paragraph.fb2",
                 [] { return Document("<p>Начало <body><p>Внутри</p></body> конец</p><p>Дальше</p>"); },
                 {{"Начало", "конец", "Дальше", "* * *", "Внутри"}, ""}},
        FileCase{"sections nested deep.fb2",
                 [] {
                     // Every section holds its own paragraph before the next section opens, so no
                     // level may be lost: 100,000 lines are expected.
                     return Document(QByteArray("<section><p>x</p>").repeated(kDeepNesting) +
                                     QByteArray("</section>").repeated(kDeepNesting));
                 },
                 {QStringList(kDeepNesting, "x"), ""}},
        FileCase{"citations and formatting nested deep.fb2",
                 [] {
                     return Document(QByteArray("<cite>").repeated(kDeepNesting) + "<p>глубоко " +
                                     QByteArray("<emphasis>").repeated(kDeepNesting) + "внутри" +
                                     QByteArray("</emphasis>").repeated(kDeepNesting) + "</p>" +
                                     QByteArray("</cite>").repeated(kDeepNesting));
                 },
                 {{"глубоко внутри"}, ""}},
        FileCase{"two books.fb2.zip",
                 [] { return Fixture("two-books.zip"); },
                 {{}, "В архиве несколько книг FB2, а открыть можно только одну"}},
        FileCase{"encrypted.fb2.zip", [] { return Fixture("encrypted.fb2.zip"); }, {{}, "Книга в архиве зашифрована"}},
        FileCase{
            "zip bomb.fb2.zip",
            [] { return zip_bytes::Archive({zip_bytes::DeflatedBookWithZeros("bomb.fb2", kBombStart, kBombBlocks)}); },
            {{}, "Книга в архиве после распаковки больше 10 МБ"}},
        FileCase{"zip bomb that hides its size.fb2.zip",
                 [] {
                     zip_bytes::Entry bomb = zip_bytes::DeflatedBookWithZeros("bomb.fb2", kBombStart, kBombBlocks);
                     // The claimed size is well under the limit, so a check of the claim alone
                     // would let the book through. The data turns out longer than claimed, and the
                     // answer is a damaged archive, not a book too large.
                     bomb.size = 100000;
                     return zip_bytes::Archive({bomb});
                 },
                 {{}, "Архив повреждён"}},
        FileCase{"cut archive.fb2.zip",
                 [] {
                     const QByteArray archive = Fixture("every-element.fb2.zip");
                     // A ZIP archive keeps its central directory at the end, so the first half has
                     // lost it.
                     return archive.left(archive.size() / 2);
                 },
                 {{}, "Архив повреждён"}},
        FileCase{"damaged data.fb2.zip",
                 [] {
                     QByteArray archive = Fixture("every-element.fb2.zip");
                     // Inverting all the bits changes every one of these hundred bytes. The
                     // fixture has to be at least 1100 bytes long.
                     for (qsizetype i = 1000; i < 1100; ++i) archive[i] = static_cast<char>(~archive[i]);
                     return archive;
                 },
                 {{}, "Архив повреждён"}}));

// The limit itself is allowed: a book of exactly that size opens, and one more byte is refused.
// The entries are stored without compression, so only the unpacked size is in question.
INSTANTIATE_TEST_SUITE_P(UnpackedLimit, FictionBookFileCase,
                         testing::Values(FileCase{"a book of the unpacked limit.fb2.zip",
                                                  [] {
                                                      return zip_bytes::Archive({zip_bytes::StoredEntry(
                                                          "book.fb2", OfSize(kMaxUnpackedBookSize))});
                                                  },
                                                  {{"Книга на пределе"}, ""}},
                                         FileCase{"a book a byte over the unpacked limit.fb2.zip",
                                                  [] {
                                                      return zip_bytes::Archive({zip_bytes::StoredEntry(
                                                          "book.fb2", OfSize(kMaxUnpackedBookSize + 1))});
                                                  },
                                                  {{}, "Книга в архиве после распаковки больше 10 МБ"}}));

// A book in UTF-8 of over a megabyte, which is decoded in chunks on several threads: each
// paragraph Cyrillic with Latin, guillemets, a dash, and characters of three and four bytes;
// in the broken one a byte that is never UTF-8 in the middle of the book.
constexpr int kLongBookParagraphs = 16000;
// Paragraph 8000 of 16000, so there is much text on both sides that the bad byte must leave
// unchanged.
constexpr int kBrokenParagraph = kLongBookParagraphs / 2;

// The number makes each paragraph unlike the others, so a chunk lost, repeated or out of order
// shows up in the comparison.
QString LongBookParagraph(int i) {
    return QStringLiteral("Абзац %1: «Съешь же ещё этих мягких булок» — said ℕ \U0001D11E.").arg(i);
}

QByteArray LongBook(bool broken) {
    QByteArray body;
    for (int i = 0; i < kLongBookParagraphs; ++i) {
        QByteArray paragraph = LongBookParagraph(i).toUtf8();
        // The bad byte goes right before the two bytes of "ё", which must still be decoded as that
        // letter.
        if (broken && i == kBrokenParagraph) paragraph.replace("ещё", "ещ\xff\xd1\x91");
        body += "<p>" + paragraph + "</p>";
    }
    return Document(body);
}

QStringList LongBookLines(bool broken) {
    QStringList lines;
    for (int i = 0; i < kLongBookParagraphs; ++i) lines << LongBookParagraph(i);
    // One bad byte becomes one replacement character, and the letters around it stay. The index
    // works for lines because each paragraph is expected to take just one.
    if (broken) lines[kBrokenParagraph].replace(QStringLiteral("ещё"), QStringLiteral("ещ\uFFFDё"));
    return lines;
}

INSTANTIATE_TEST_SUITE_P(
    LongUtf8, FictionBookFileCase,
    testing::Values(FileCase{"long in UTF-8.fb2", [] { return LongBook(false); }, {LongBookLines(false), ""}},
                    FileCase{"long in UTF-8 with a byte that is not.fb2",
                             [] { return LongBook(true); },
                             {LongBookLines(true), ""}}));

}  // namespace
