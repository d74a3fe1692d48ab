// Searching the display lines: a match stands for the line where it begins, also when it
// runs over the wrap; it never crosses a paragraph's end or a forced break.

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

TEST_F(FindLineTest, MatchesOnTheLineWhereTheyBegin) {
    const Search searches[] = {
        {"ab3 ab4", 0, true, 0},   // runs over the wrap at the end of line 0
        {"ab3 ab4", 1, true, -1},  // begins on line 0, before the first line searched
        {"ab4 ab5", 0, true, 1},     {"ab5", 1, true, 1},       {"ab5", 2, true, -1},     {"ab", 2, true, 2},
        {"ab1", 3, false, 0},        {"ab6 ab7", 3, false, 1},  {"ab3 ab4", 3, false, 0}, {"ab3 ab4", 1, false, 0},
        {"ab6 ab7", 0, false, -1},   {"ab7\nab8", 0, true, -1},  // a paragraph's end is in no match
        {"ab8\u2028x", 0, true, -1},                             // nor is a forced break
        {"", 0, true, -1},           {"ab1", -1, true, -1},     {"ab1", 9, false, -1},
    };
    for (const Search& search : searches) {
        const QString text = QString::fromUtf8(search.text);
        const int32_t match = viewer_.FindText(text, search.first, search.down);
        EXPECT_EQ(match < 0 ? -1 : viewer_.LineOfOffset(match), search.found)
            << search.text << " from " << search.first << (search.down ? " down" : " up");
        if (match >= 0) EXPECT_EQ(viewer_.TextAt(match, static_cast<int32_t>(text.size())), text);
    }
}

}  // namespace
