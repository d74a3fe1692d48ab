// Citations in citations, poems in epigraphs: however deep the nesting, the indents leave
// the text at least half the line, so the innermost paragraph still holds words on each
// line; a block nested once keeps its indents as they are.

#include "QStringPrinting.h"
#include "ViewerTesting.h"
#include "viewer/widget/BookViewer.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr int kWords = 60;

QByteArray Words() {
    QByteArray words;
    for (int i = 0; i < kWords; ++i) words += "слово" + QByteArray::number(i) + " ";
    return words;
}

// The words in a paragraph inside depth nested blocks of the kind given.
QByteArray NestedBook(const QByteArray& block, int depth) {
    const QByteArray open = "<" + block + ">";
    const QByteArray close = "</" + block + ">";
    return "<FictionBook><body><section>" + open.repeated(depth) + "<p>" + Words() + "</p>" + close.repeated(depth) +
           "</section></body></FictionBook>";
}

QStringList LinesOfBook(const QByteArray& bytes, int width) {
    QTemporaryDir directory;
    EXPECT_TRUE(directory.isValid());
    BookViewer viewer;
    viewer.SetTextFont(TestFont(12));
    viewer.resize(width, 400);
    viewer.LoadFromFile(WriteFileIn(directory, "цитаты.fb2", bytes));
    return LinesOf(viewer);
}

struct Nesting {
    const char* block;
    int depth;
};

void PrintTo(const Nesting& nesting, std::ostream* out) { *out << nesting.depth << " × " << nesting.block; }

class NestedIndentTest : public testing::TestWithParam<Nesting> {};

TEST_P(NestedIndentTest, EveryLineOfTheInnermostParagraphHoldsWholeWords) {
    // Each word is about 60 pixels wide: half of a 600-pixel line holds four of them.
    const QStringList lines = LinesOfBook(NestedBook(GetParam().block, GetParam().depth), 600);
    ASSERT_FALSE(lines.isEmpty());
    const QRegularExpression threeWordsOrMore(QStringLiteral("^(слово\\d+ ){2,}слово\\d+ ?$"));
    for (int i = 0; i + 1 < lines.size(); ++i)
        EXPECT_TRUE(threeWordsOrMore.match(lines[i]).hasMatch()) << lines[i].toStdString();
    EXPECT_EQ(lines.join(QString()).split(u' ', Qt::SkipEmptyParts).size(), kWords);
}

INSTANTIATE_TEST_SUITE_P(Blocks, NestedIndentTest,
                         testing::Values(Nesting{"cite", 1}, Nesting{"cite", 6}, Nesting{"cite", 12},
                                         Nesting{"epigraph", 2}, Nesting{"epigraph", 5}, Nesting{"cite><epigraph", 4}));

TEST(NestedIndentLimit, BeyondTheShareDeeperNestingChangesNothingAndANestingOnceIsIndentedInFull) {
    // Twelve citations are far beyond half of the line; twenty lay out the same.
    EXPECT_EQ(LinesOfBook(NestedBook("cite", 12), 600), LinesOfBook(NestedBook("cite", 20), 600));
    // One citation, 24 points a side, is within the share: its lines are narrower than
    // those outside it by both indents, so it has more of them.
    const QStringList once = LinesOfBook(NestedBook("cite", 1), 600);
    const QStringList outside = LinesOfBook(NestedBook("section", 1), 600);
    EXPECT_GT(once.size(), outside.size());
    EXPECT_LT(LinesOfBook(NestedBook("cite", 2), 600).size(), LinesOfBook(NestedBook("cite", 12), 600).size());
}

}  // namespace
