// A book too big for the memory left: the load is refused with a message in Russian and the
// book shown before stays. The program's operator new stands in for a heap that has run
// out: while armed it refuses every large block, as an exhausted heap refuses a big book's.

#include "viewer/BookViewer.h"

#include <QFile>
#include <QFont>
#include <QTemporaryDir>
#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

namespace {

// Zero: every block is given. Otherwise the size from which blocks are refused.
std::atomic<std::size_t> refusedFromSize{0};

}  // namespace

void* operator new(std::size_t size) {
    const std::size_t refusedFrom = refusedFromSize.load(std::memory_order_relaxed);
    if (refusedFrom != 0 && size >= refusedFrom) throw std::bad_alloc();
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }

void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace {

constexpr int kBigBookLines = 200000;
constexpr std::size_t kRefusedFromSize = std::size_t(1) << 20;

QString WriteFile(const QTemporaryDir& directory, const QString& name, const QByteArray& bytes) {
    const QString path = directory.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

TEST(OutOfMemoryTest, ABookTooBigForTheMemoryLeftIsRefusedAndTheShownBookStays) {
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString shown = WriteFile(directory, "старая.txt", "Старая книга\nвторая строка\n");
    const QString big = WriteFile(directory, "большая.txt", QByteArray("строка\n").repeated(kBigBookLines));
    BookViewer viewer;
    viewer.SetTextFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    viewer.resize(600, 400);
    viewer.LoadFromFile(shown);

    std::string message;
    refusedFromSize = kRefusedFromSize;
    try {
        viewer.LoadFromFile(big);
    } catch (const BookLoadError& error) {
        message = error.what();
    } catch (const std::bad_alloc&) {
        message = "std::bad_alloc";
    }
    refusedFromSize = 0;

    EXPECT_EQ(QString::fromStdString(message), "Не удалось прочитать файл «" + big + "»: Недостаточно памяти");
    EXPECT_EQ(viewer.LineCount(), 2);
    EXPECT_EQ(viewer.LineText(0), QStringLiteral("Старая книга"));
    EXPECT_EQ(viewer.TopLine(), 0);

    // With the memory back, the same book loads.
    viewer.LoadFromFile(big);
    EXPECT_EQ(viewer.LineCount(), kBigBookLines);
}

}  // namespace
