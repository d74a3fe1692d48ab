// A book too big for the memory left: the load is refused with a message in Russian and the
// book shown before stays.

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

INSTANTIATE_TEST_SUITE_P(
    Books, OutOfMemoryTest,
    testing::Values(BigBook{"plain.txt", [] { return QByteArray("строка\n").repeated(kBigBookLines); }},
                    BigBook{"book.fb2", &FictionBook},
                    BigBook{"book.fb2.zip",
                            [] { return zip_bytes::Archive({zip_bytes::StoredEntry("book.fb2", FictionBook())}); }}));

}  // namespace
