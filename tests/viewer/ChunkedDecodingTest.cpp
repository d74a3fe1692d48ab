#include "BookTextTesting.h"
#include "FailingReads.h"
#include "QStringPrinting.h"
#include "ViewerTesting.h"
#include "text/ChunkedDecoding.h"
#include "viewer/formats/BookFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <gtest/gtest.h>
#include <utility>

// A plain-text book of some megabytes is decoded in chunks on every usable core: what
// stands across the edge of a chunk comes out as when the whole file is decoded at once on
// one thread, and as Qt's own decoder reads the whole file.

namespace {

// Enough to be decoded on several threads, and read in several pieces after the first block.
constexpr qsizetype kBookSize = qsizetype{3} * 1024 * 1024;

// The story of the samples in one of its forms.
struct Form {
    const char* name;
    const char* sample;
    const char* qtName;  // the encoding as Qt's decoder names it
    QByteArray mark;
    bool dropMark;  // the sample's mark is left out: UTF-16 without a mark
    bool swapped;   // the sample's pairs of bytes swapped: big-endian UTF-16
};

const Form kUtf8{"UTF-8", "story.txt", "UTF-8", {}, false, false};
const Form kUtf8WithMark{"UTF-8 with its mark", "story-utf8-bom.txt", "UTF-8", "\xEF\xBB\xBF", false, false};
const Form kUtf16LeWithMark{"UTF-16LE with its mark", "story-utf16le-bom.txt", "UTF-16LE", "\xFF\xFE", false, false};
const Form kUtf16Le{"UTF-16LE", "story-utf16le-bom.txt", "UTF-16LE", {}, true, false};
const Form kUtf16Be{"UTF-16BE", "story-utf16le-bom.txt", "UTF-16BE", {}, true, true};
const Form kWindows1251{"Windows-1251", "story-cp1251.txt", "windows-1251", {}, false, false};
const Form kKoi8R{"KOI8-R", "story-koi8r.txt", "KOI8-R", {}, false, false};
const Form kCp866{"CP866", "story-cp866.txt", "IBM866", {}, false, false};

bool IsUtf16(const Form& form) { return QByteArray(form.qtName).startsWith("UTF-16"); }

QByteArray SwappedPairs(QByteArray bytes) {
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

// The story's bytes in the form, without a mark.
QByteArray Story(const Form& form) {
    QByteArray bytes = Fixture(form.sample);
    if (!form.mark.isEmpty() || form.dropMark) bytes = bytes.sliced(IsUtf16(form) ? 2 : 3);
    return form.swapped ? SwappedPairs(bytes) : bytes;
}

// The book grown with the story, then blanks, to exactly size bytes.
void FillTo(QByteArray& book, const Form& form, qsizetype size) {
    const QByteArray story = Story(form);
    const QByteArray blank = !IsUtf16(form) ? QByteArray(" ")
                             : form.swapped ? QByteArray("\0 ", 2)
                                            : QByteArray(" \0", 2);
    while (book.size() + story.size() <= size) book += story;
    while (book.size() < size) book += blank;
}

// The text as Qt's decoder reads the whole file, in paragraphs as the viewer keeps them.
// Windows-1251 has no character at 0x98, which Qt reads as U+0098.
QString QtText(const QByteArray& bytes, const char* encoding) {
    QStringDecoder decoder(encoding);
    EXPECT_TRUE(decoder.isValid()) << encoding;
    QString text = decoder.decode(bytes);
    if (QByteArray(encoding) == "windows-1251") text.replace(QChar(0x98), QChar::ReplacementCharacter);
    return PlainBookText(std::move(text)).text;
}

std::string FirstDifference(const QString& a, const QString& b) {
    const qsizetype at = std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin();
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at " +
           std::to_string(at);
}

struct EdgeCase {
    const char* name;
    const Form* form;
    QByteArray bytes;    // what stands across the edges
    QString characters;  // what it reads as
    const char* readAs;  // the encoding the whole book is read in, when not its form's
};

void PrintTo(const EdgeCase& c, std::ostream* out) { *out << c.name; }

class ChunkEdges : public testing::TestWithParam<EdgeCase> {
protected:
    QTemporaryDir folder_{QDir::tempPath() + QStringLiteral("/Книги по частям XXXXXX")};
};

// The bytes stand across the first three edges of chunks, one, two and three bytes before
// each (two in UTF-16), in a book of the story repeated.
TEST_P(ChunkEdges, ReadAsTheWholeFileOnOneThreadAndAsQtReadsIt) {
    const EdgeCase& c = GetParam();
    QByteArray bytes = c.form->mark;
    for (const qsizetype edge : {1, 2, 3}) {
        const qsizetype before = IsUtf16(*c.form) ? 2 : edge;
        FillTo(bytes, *c.form, c.form->mark.size() + edge * kDecodeChunkSize - before);
        bytes += c.bytes;
    }
    FillTo(bytes, *c.form, kBookSize);
    const QString path = WriteFileIn(folder_, QStringLiteral("Повесть %1.txt").arg(c.form->name), bytes);

    const BookText read = ReadBook(QFile::encodeName(path).toStdString());
    const QString oneThread = ParseBook(bytes).text;
    const QString qt = QtText(bytes, c.readAs ? c.readAs : c.form->qtName);
    EXPECT_TRUE(read.text == oneThread) << FirstDifference(read.text, oneThread);
    EXPECT_TRUE(read.text == qt) << FirstDifference(read.text, qt);
    EXPECT_EQ(read.text.count(c.characters), 3);
    EXPECT_TRUE(read.text.startsWith(QtText(Story(*c.form), c.readAs ? c.readAs : c.form->qtName)));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ChunkEdges,
    testing::Values(
        EdgeCase{"Utf8Letters", &kUtf8, "\xD0\xB6\xD1\x91", QStringLiteral("жё"), nullptr},
        EdgeCase{"Utf8NumeroSign", &kUtf8, "\xE2\x84\x96", QStringLiteral("№"), nullptr},
        EdgeCase{"Utf8BeyondTheBasicPlane", &kUtf8, "\xF0\x9F\x93\x96", QStringLiteral("\U0001F4D6"), nullptr},
        EdgeCase{"Utf8NoBreakSpaceOfZeroWidth", &kUtf8, "\xEF\xBB\xBF", QStringLiteral("\uFEFF"), nullptr},
        EdgeCase{"MarkedUtf8NoBreakSpaceOfZeroWidth", &kUtf8WithMark, "\xEF\xBB\xBF", QStringLiteral("\uFEFF"),
                 nullptr},
        EdgeCase{"MarkedUtf8WithAByteThatIsNot", &kUtf8WithMark, "\xD0\xB6\xFF\xD1\x91", QStringLiteral("ж\uFFFDё"),
                 nullptr},
        // A byte that is not UTF-8: the whole book is Windows-1251 after all.
        EdgeCase{"Windows1251AmongUtf8", &kUtf8, "\xE6\xB8", QStringLiteral("жё"), "windows-1251"},
        EdgeCase{"Utf16SurrogatePair", &kUtf16LeWithMark, "\x3D\xD8\xD6\xDC", QStringLiteral("\U0001F4D6"), nullptr},
        EdgeCase{"Utf16NoBreakSpaceOfZeroWidth", &kUtf16LeWithMark, "\xFF\xFE", QStringLiteral("\uFEFF"), nullptr},
        EdgeCase{"UnmarkedUtf16LittleEndianSurrogatePair", &kUtf16Le, "\x3D\xD8\xD6\xDC", QStringLiteral("\U0001F4D6"),
                 nullptr},
        EdgeCase{"UnmarkedUtf16BigEndian", &kUtf16Be, QByteArray("\x04\x36\x04\x51", 4), QStringLiteral("жё"), nullptr},
        EdgeCase{"Windows1251", &kWindows1251, "\xE6\xB8", QStringLiteral("жё"), nullptr},
        EdgeCase{"Koi8R", &kKoi8R, "\xD6\xA3", QStringLiteral("жё"), nullptr},
        EdgeCase{"Cp866", &kCp866, "\xA6\xF1", QStringLiteral("жё"), nullptr}),
    [](const testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

// A mark right behind the book's own is left out as well, as a decoder of the whole text
// leaves it out; a mark further on is the character it is.
TEST(ChunkedDecoding, AMarkBehindTheBooksOwnIsLeftOut) {
    const QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/Книги по частям XXXXXX"));
    for (const Form* form : {&kUtf8WithMark, &kUtf16LeWithMark}) {
        SCOPED_TRACE(form->name);
        const QByteArray bytes = form->mark + form->mark + Story(*form) + form->mark + Story(*form);
        for (const qsizetype size : {bytes.size(), form->mark.size() * 2, form->mark.size() * 2 + 1}) {
            const QByteArray book = bytes.first(size);
            const QString path = WriteFileIn(folder, QStringLiteral("Две метки.txt"), book);
            const QString read = ReadBook(QFile::encodeName(path).toStdString()).text;
            EXPECT_TRUE(read == ParseBook(book).text) << FirstDifference(read, ParseBook(book).text);
        }
        const QString read =
            ReadBook(QFile::encodeName(WriteFileIn(folder, "Две метки.txt", bytes)).toStdString()).text;
        const QString story = QtText(Story(*form), form->qtName);
        EXPECT_EQ(read, story + QStringLiteral("\uFEFF") + story);
    }
}

// What Qt's decoder holds valid UTF-8 and what not, in the middle of a chunk at each offset
// within a word of eight bytes, and across an edge: valid, the book is UTF-8; else it is
// Windows-1251, one character a byte.
TEST(ChunkedDecoding, UTF8IsWhatQtHoldsValid) {
    const QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/Книги по частям XXXXXX"));
    struct Sequence {
        QByteArray bytes;
        bool valid;
    };
    const Sequence sequences[] = {
        {"\xC2\x80", true},
        {"\xDF\xBF", true},
        {"\xE0\xA0\x80", true},
        {"\xED\x9F\xBF", true},
        {"\xEE\x80\x80", true},
        {"\xEF\xBF\xBE", true},
        {"\xF0\x90\x80\x80", true},
        {"\xF4\x8F\xBF\xBF", true},
        {"\xC0\xAF", false},
        {"\xC1\xBF", false},
        {"\xE0\x9F\xBF", false},
        {"\xED\xA0\x80", false},
        {"\xF0\x8F\xBF\xBF", false},
        {"\xF4\x90\x80\x80", false},
        {"\xF5\x80\x80\x80", false},
        {"\xFF", false},
        {"\x80", false},
        {"\xD0 ", false},
        {"\xE2\x80 ", false},
        {"\xD0\xB6\xB6", false},
        {"\xF0\x9F\x93 ", false},
    };
    for (const Sequence& sequence : sequences) {
        for (qsizetype at = kDecodeChunkSize / 2; at <= kDecodeChunkSize / 2 + 8; ++at) {
            const qsizetype where = at == kDecodeChunkSize / 2 + 8 ? kDecodeChunkSize - 1 : at;
            SCOPED_TRACE(sequence.bytes.toHex().toStdString() + " at " + std::to_string(where));
            QByteArray bytes;
            FillTo(bytes, kUtf8, where);
            bytes += sequence.bytes;
            FillTo(bytes, kUtf8, kBookBlockSize + kDecodeChunkSize);
            ASSERT_EQ(QByteArrayView(bytes).isValidUtf8(), sequence.valid);
            const QString path = WriteFileIn(folder, QStringLiteral("Повесть.txt"), bytes);
            const QString read = ReadBook(QFile::encodeName(path).toStdString()).text;
            const QString qt = QtText(bytes, sequence.valid ? "UTF-8" : "windows-1251");
            EXPECT_TRUE(read == qt) << FirstDifference(read, qt);
        }
    }
}

// A book in UTF-8 for megabytes with a word in Windows-1251 near its end: it is read in
// Windows-1251 from its first line, as the viewer shows it.
TEST(ChunkedDecoding, ABookThatIsNotUtf8LateInTheFileIsReadInWindows1251) {
    const QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/Книги по частям XXXXXX"));
    QByteArray bytes;
    FillTo(bytes, kUtf8, kBookSize);
    bytes += "\n\xEA\xEE\xED\xE5\xF6\n";  // «конец» in Windows-1251
    FillTo(bytes, kUtf8, kBookSize + kBookBlockSize);
    const QString path = WriteFileIn(folder, QStringLiteral("Не совсем UTF-8.txt"), bytes);

    BookViewer viewer;
    viewer.SetTextFont(TestFont());
    viewer.resize(20000, 400);
    viewer.LoadFromFile(path);
    const QString qt = QtText(bytes, "windows-1251");
    ASSERT_EQ(viewer.LineCount(), qt.count(u'\n') + 1);
    EXPECT_EQ(viewer.LineText(0), qt.section(u'\n', 0, 0));
    EXPECT_EQ(viewer.LineText(0).size(), Story(kUtf8).indexOf('\n'));
    const BookText read = ReadBook(QFile::encodeName(path).toStdString());
    EXPECT_TRUE(read.text == qt) << FirstDifference(read.text, qt);
    EXPECT_TRUE(read.text.contains(QStringLiteral("\nконец\n")));
}

// A read that fails in the middle of a long book, on whichever thread it is: the system's
// reason in the message, and the book shown before stays.
TEST(ChunkedDecoding, AReadThatFailsInTheMiddleOfTheBookIsReported) {
    const QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/Книги по частям XXXXXX"));
    QByteArray bytes;
    FillTo(bytes, kUtf8, kBookSize);
    const QString path = WriteFileIn(folder, QStringLiteral("Повесть на плохом диске.txt"), bytes);
    BookViewer viewer;
    viewer.SetTextFont(TestFont());
    viewer.resize(600, 400);
    viewer.LoadFromFile(WriteFileIn(folder, QStringLiteral("старая.txt"), "Старая книга\nвторая строка\n"));

    std::string message;
    FailReadsFrom(kBookSize / 2, EIO);
    try {
        viewer.LoadFromFile(path);
    } catch (const BookLoadError& error) {
        message = error.what();
    }
    FailReadsFrom(-1, 0);
    EXPECT_EQ(QString::fromStdString(message), "Не удалось прочитать файл «" + path + "»: Ошибка ввода-вывода");
    EXPECT_EQ(viewer.LineCount(), 2);
    EXPECT_EQ(viewer.LineText(0), QStringLiteral("Старая книга"));
}

int ThreadsOfTheProcess() {
    return static_cast<int>(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// The threads that decode a book are kept for the next: reading more books starts no more.
TEST(ChunkedDecoding, ReadingAgainStartsNoMoreThreads) {
    const QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/Книги по частям XXXXXX"));
    QByteArray bytes;
    FillTo(bytes, kUtf8, kBookSize);
    const QString path = WriteFileIn(folder, QStringLiteral("Повесть.txt"), bytes);
    const std::string name = QFile::encodeName(path).toStdString();
    ReadBook(name);
    const int before = ThreadsOfTheProcess();
    for (int again = 0; again < 3; ++again) {
        const BookText read = ReadBook(name);
        EXPECT_EQ(read.text, QtText(bytes, "UTF-8"));
    }
    EXPECT_EQ(ThreadsOfTheProcess(), before);
}

}  // namespace
