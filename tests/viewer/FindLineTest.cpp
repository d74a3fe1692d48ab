// Searching the display lines: a match must lie within one line's text.

#include "QStringPrinting.h"
#include "viewer/widget/BookViewer.h"

#include <QFile>
#include <QFontMetricsF>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

class FindLineTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(directory_.isValid());
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(12);
        viewer_.SetTextFont(font);
        // "ab1 ab2 ab3 " fit on a line, "ab4" does not.
        const QFontMetricsF metrics(font);
        viewer_.resize(
            static_cast<int>(std::ceil(metrics.horizontalAdvance("ab1 ab2 ab3 ab"))) + 2 * BookViewer::kSideMargin,
            300);
        const QString path = directory_.filePath("book.txt");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("ab1 ab2 ab3 ab4 ab5 ab6 ab7\nab8\u2028x\n");
        file.close();
        viewer_.LoadFromFile(path);
        ASSERT_EQ(viewer_.LineText(0), "ab1 ab2 ab3 ");
        ASSERT_EQ(viewer_.LineText(1), "ab4 ab5 ab6 ");
    }

    QTemporaryDir directory_;
    BookViewer viewer_;
};

struct Search {
    const char* text;
    int first;
    bool down;
    int found;
};

TEST_F(FindLineTest, MatchesWithinOneLineOnly) {
    const Search searches[] = {
        {"ab3 ab4", 0, true, -1},  // runs across the end of line 0
        {"ab4 ab5", 0, true, 1},   {"ab5", 1, true, 1},    {"ab5", 2, true, -1},
        {"ab", 2, true, 2},        {"ab1", 3, false, 0},   {"ab6 ab7", 3, false, -1},
        {"ab3 ab4", 3, false, -1}, {"ab7\n", 0, true, -1},  // a paragraph's end is in no line
        {"", 0, true, -1},         {"ab1", -1, true, -1},  {"ab1", 9, false, -1},
    };
    for (const Search& search : searches)
        EXPECT_EQ(viewer_.FindLine(QString::fromUtf8(search.text), search.first, search.down), search.found)
            << search.text << " from " << search.first << (search.down ? " down" : " up");
}

}  // namespace
