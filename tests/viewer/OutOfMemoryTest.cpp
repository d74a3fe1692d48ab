// Without memory: a book too big for the memory left is refused with a message in Russian
// and the book shown before stays; a font change that cannot lay the book out again leaves
// the viewer as it was.

#include "viewer/widget/BookViewer.h"

#include <QFont>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "LargeBlockRefusal.h"
#include "ViewerTesting.h"
#include "ZipBytes.h"

namespace {

constexpr int kBigBookLines = 200000;
constexpr std::size_t kRefusedFromSize = std::size_t{1} << 20;

// A big book of kBigBookLines one-word paragraphs, as plain text or as a FictionBook book.
struct BigBook {
    const char* name;
    QByteArray (*bytes)();
};

void PrintTo(const BigBook& book, std::ostream* out) { *out << book.name; }

QByteArray FictionBook() {
    return "<FictionBook><body>" + QByteArray("<p>строка</p>\n").repeated(kBigBookLines) + "</body></FictionBook>";
}

class OutOfMemoryTest : public testing::TestWithParam<BigBook> {};

TEST_P(OutOfMemoryTest, ABookTooBigForTheMemoryLeftIsRefusedAndTheShownBookStays) {
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString shown = WriteFileIn(directory, "старая.txt", "Старая книга\nвторая строка\n");
    const QString big = WriteFileIn(directory, QStringLiteral("большая %1").arg(GetParam().name), GetParam().bytes());
    BookViewer viewer;
    viewer.SetTextFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    viewer.resize(600, 400);
    viewer.LoadFromFile(shown);

    std::string message;
    RefuseBlocksFrom(kRefusedFromSize);
    try {
        viewer.LoadFromFile(big);
    } catch (const BookLoadError& error) {
        message = error.what();
    } catch (const std::bad_alloc&) {
        message = "std::bad_alloc";
    }
    RefuseBlocksFrom(0);

    EXPECT_EQ(QString::fromStdString(message), "Не удалось прочитать файл «" + big + "»: Недостаточно памяти");
    EXPECT_EQ(viewer.LineCount(), 2);
    EXPECT_EQ(viewer.LineText(0), QStringLiteral("Старая книга"));
    EXPECT_EQ(viewer.TopLine(), 0);

    // With the memory back, the same book loads.
    viewer.LoadFromFile(big);
    EXPECT_EQ(viewer.LineCount(), kBigBookLines);
}

// Laid out again, a book of this many lines needs blocks of over kRefusedFromSize.
constexpr int kFontChangeBookLines = 400000;

TEST(OutOfMemoryFontChangeTest, AFontChangeWithoutMemoryKeepsTheFontAndTheLinesAndSucceedsWhenAskedAgain) {
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    // The first paragraph wraps differently at the two sizes.
    const QByteArray opening =
        QByteArray("Мороз и солнце; день чудесный! Ещё ты дремлешь, друг прелестный. ").repeated(4);
    const QString path = WriteFileIn(directory, "длинная книга.txt",
                                     opening + "\n" + QByteArray("строка\n").repeated(kFontChangeBookLines));
    BookViewer viewer;
    const QFont before = TestFont(10);
    const QFont after = TestFont(16);
    viewer.SetTextFont(before);
    viewer.resize(600, 400);
    viewer.LoadFromFile(path);
    viewer.ScrollLines(3);
    const int lineCount = viewer.LineCount();
    const QString firstLine = viewer.LineText(0);
    const QString topLine = viewer.LineText(viewer.TopLine());
    int relaid = 0;
    QObject::connect(&viewer, &BookViewer::Relaid, [&] { ++relaid; });

    RefuseBlocksFrom(kRefusedFromSize);
    bool refused = false;
    try {
        viewer.SetTextFont(after);
    } catch (const std::bad_alloc&) {
        refused = true;
    }
    RefuseBlocksFrom(0);

    ASSERT_TRUE(refused) << "the failure reaches the caller";
    EXPECT_EQ(viewer.TextFont(), before) << viewer.TextFont().toString().toStdString();
    EXPECT_EQ(viewer.LineCount(), lineCount);
    EXPECT_EQ(viewer.LineText(0), firstLine);
    EXPECT_EQ(viewer.TopLine(), 3);
    EXPECT_EQ(viewer.LineText(3), topLine);
    EXPECT_EQ(relaid, 0);

    // With the memory back, the same request is carried out.
    viewer.SetTextFont(after);
    EXPECT_EQ(viewer.TextFont(), after);
    EXPECT_EQ(relaid, 1);
    EXPECT_GT(viewer.LineCount(), lineCount) << "the bigger font wraps the first paragraph into more lines";
    EXPECT_TRUE(firstLine.startsWith(viewer.LineText(0)));
    EXPECT_LT(viewer.LineText(0).size(), firstLine.size());
}

INSTANTIATE_TEST_SUITE_P(
    Books, OutOfMemoryTest,
    testing::Values(BigBook{"plain.txt", [] { return QByteArray("строка\n").repeated(kBigBookLines); }},
                    BigBook{"book.fb2", &FictionBook},
                    BigBook{"book.fb2.zip",
                            [] { return zip_bytes::Archive({zip_bytes::StoredEntry("book.fb2", FictionBook())}); }}));

}  // namespace
