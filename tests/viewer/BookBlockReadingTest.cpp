#include "BookTextTesting.h"
#include "QStringPrinting.h"
#include "ViewerTesting.h"
#include "text/BookBytes.h"
#include "viewer/formats/BookFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

// A plain-text book is decoded block by block as its file is read; what stands where one
// block ends and the next begins comes out as when the whole file is decoded at once.

namespace {

enum class Encoding { Utf8, Utf8WithMark, Utf16LeWithMark, Utf16Be, Windows1251 };

QByteArray Encoded(const QString& text, Encoding encoding) {
    switch (encoding) {
        case Encoding::Utf16LeWithMark: return QStringEncoder(QStringConverter::Utf16LE).encode(text);
        case Encoding::Utf16Be: return QStringEncoder(QStringConverter::Utf16BE).encode(text);
        case Encoding::Windows1251: return QStringEncoder("windows-1251").encode(text);
        default: return text.toUtf8();
    }
}

QByteArray MarkOf(Encoding encoding) {
    if (encoding == Encoding::Utf8WithMark) return "\xEF\xBB\xBF";
    if (encoding == Encoding::Utf16LeWithMark) return "\xFF\xFE";
    return {};
}

// Lines of prose in the encoding, the mark first, padded with blanks to size bytes.
QByteArray Prose(Encoding encoding, qsizetype size) {
    const QByteArray line =
        Encoded(QStringLiteral("Съешь же ещё этих мягких французских булок, да выпей чаю.\n"), encoding);
    const QByteArray blank = Encoded(QStringLiteral(" "), encoding);
    QByteArray bytes = MarkOf(encoding);
    while (bytes.size() + line.size() <= size) bytes += line;
    while (bytes.size() < size) bytes += blank;
    return bytes;
}

struct BoundaryCase {
    const char* name;
    Encoding encoding;
    QByteArray bytes;   // what stands across the end of the first block
    QString character;  // what it reads as; empty when the book is read in another page
    bool endsBook;      // the bytes are the last of the file
};

class BookBlockReading : public testing::TestWithParam<BoundaryCase> {
protected:
    QTemporaryDir folder_{QDir::tempPath() + QStringLiteral("/Книги в блоках XXXXXX")};
};

TEST_P(BookBlockReading, ReadsAsTheWholeFileDecodedAtOnce) {
    const BoundaryCase& c = GetParam();
    const bool utf16 = c.encoding == Encoding::Utf16LeWithMark || c.encoding == Encoding::Utf16Be;
    for (const qsizetype before : {1, 2, 3, 4}) {
        SCOPED_TRACE(before);
        if (utf16 && before % 2 != 0) continue;
        QByteArray bytes = Prose(c.encoding, kBookBlockSize - before) + c.bytes;
        if (!c.endsBook) bytes += Encoded(QStringLiteral("\nКонец главы — и книги.\n"), c.encoding);
        const QString path = WriteFileIn(folder_, QStringLiteral("Повесть о блоках.txt"), bytes);

        const BookText read = ReadBook(QFile::encodeName(path).toStdString());
        const BookText whole = ParseBook(bytes);
        EXPECT_TRUE(read.text == whole.text)
            << "the texts differ from offset "
            << std::mismatch(read.text.begin(), read.text.end(), whole.text.begin(), whole.text.end()).first -
                   read.text.begin();
        EXPECT_TRUE(Paragraphs(read) == Paragraphs(whole));
        EXPECT_EQ(read.text.right(3), whole.text.right(3));
        if (!c.character.isEmpty()) EXPECT_TRUE(read.text.contains(c.character));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, BookBlockReading,
    testing::Values(BoundaryCase{"Utf8Letter", Encoding::Utf8, "\xD0\xB6\xD1\x91", QStringLiteral("жё"), false},
                    BoundaryCase{"Utf8BeyondTheBasicPlane", Encoding::Utf8, "\xF0\x9F\x93\x96",
                                 QStringLiteral("\U0001F4D6"), false},
                    BoundaryCase{"Utf8NoBreakSpaceOfZeroWidth", Encoding::Utf8, "\xEF\xBB\xBF",
                                 QStringLiteral("\uFEFF"), false},
                    BoundaryCase{"MarkedUtf8NoBreakSpaceOfZeroWidth", Encoding::Utf8WithMark, "\xEF\xBB\xBF",
                                 QStringLiteral("\uFEFF"), false},
                    // A byte that is not UTF-8 after the first block: the book is Windows-1251 after all.
                    BoundaryCase{"Windows1251AfterUtf8", Encoding::Utf8, "\xE6\xB8", QStringLiteral("жё"), false},
                    BoundaryCase{"Utf8CutShortAtTheEnd", Encoding::Utf8, "\xD0", QString(), true},
                    BoundaryCase{"MarkedUtf8WithAByteThatIsNot", Encoding::Utf8WithMark, "\xD0\xB6\xFF\xD1\x91",
                                 QStringLiteral("ж\uFFFDё"), false},
                    BoundaryCase{"Utf16SurrogatePair", Encoding::Utf16LeWithMark, "\x3D\xD8\xD6\xDC",
                                 QStringLiteral("\U0001F4D6"), false},
                    BoundaryCase{"Utf16NoBreakSpaceOfZeroWidth", Encoding::Utf16LeWithMark, "\xFF\xFE",
                                 QStringLiteral("\uFEFF"), false},
                    BoundaryCase{"Utf16OddLastByte", Encoding::Utf16LeWithMark, QByteArray("\x36\x04\x36", 3),
                                 QStringLiteral("ж\uFFFD"), true},
                    BoundaryCase{"UnmarkedUtf16BigEndian", Encoding::Utf16Be, QByteArray("\x04\x36\x04\x51", 4),
                                 QStringLiteral("жё"), false},
                    BoundaryCase{"Windows1251", Encoding::Windows1251, "\xE6\xB8", QStringLiteral("жё"), false}),
    [](const testing::TestParamInfo<BoundaryCase>& info) { return std::string(info.param.name); });

// Opened in the viewer, a book longer than a block shows the lines of its whole text.
TEST(BookBlockReading, TheViewerShowsTheLinesOfTheWholeText) {
    const QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/Книги в блоках XXXXXX"));
    const QByteArray bytes = Prose(Encoding::Utf8, 3 * kBookBlockSize + 1) + "\xD0\xB6";
    const QString path = WriteFileIn(folder, QStringLiteral("Повесть о блоках.txt"), bytes);
    BookViewer viewer;
    viewer.SetTextFont(TestFont());
    viewer.resize(2000, 400);
    viewer.LoadFromFile(path);
    const BookText whole = ParseBook(bytes);
    ASSERT_EQ(viewer.LineCount(), static_cast<int>(whole.paragraphs.size()));
    EXPECT_EQ(viewer.LineText(0), QStringLiteral("Съешь же ещё этих мягких французских булок, да выпей чаю."));
    EXPECT_TRUE(viewer.LineText(viewer.LineCount() - 1).endsWith(QStringLiteral(" ж")));
}

}  // namespace
