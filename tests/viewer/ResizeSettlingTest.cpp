// A big book is laid out again once, when the viewer's width has settled, not on every
// resize of a dragged window edge; the reader keeps his place.

#include "QStringPrinting.h"
#include "viewer/widget/BookViewer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Numbered words "w0 w1 ..." in paragraphs of 50 words, more than 500,000 characters.
QByteArray BigBook() {
    QByteArray text;
    for (int i = 0; text.size() <= 600000; ++i) text += "w" + QByteArray::number(i) + (i % 50 == 49 ? "\n" : " ");
    return text;
}

TEST(ResizeSettlingTest, ABigBookIsLaidOutAgainOnceTheWidthHasSettled) {
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString path = directory.filePath("big.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(BigBook());
    file.close();

    QWidget window;
    window.resize(1000, 600);
    auto* viewer = new BookViewer(&window);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    viewer->SetTextFont(font);
    viewer->resize(900, 400);
    window.show();
    viewer->LoadFromFile(path);
    int relaid = 0;
    QObject::connect(viewer, &BookViewer::Relaid, [&relaid] { ++relaid; });
    viewer->ScrollLines(5000);
    const QString topWord = viewer->LineText(viewer->TopLine()).section(u' ', 0, 0);
    const int wideCount = viewer->LineCount();

    for (int width = 880; width >= 400; width -= 40) viewer->resize(width, 400);
    // Until the width settles the viewer answers with the lines it has.
    EXPECT_EQ(relaid, 0);
    EXPECT_EQ(viewer->LineCount(), wideCount);

    QElapsedTimer waited;
    waited.start();
    while (relaid == 0 && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(relaid, 1);
    EXPECT_GT(viewer->LineCount(), wideCount);
    EXPECT_TRUE(viewer->LineText(viewer->TopLine()).split(u' ').contains(topWord)) << topWord.toStdString();
}

}  // namespace
