// A letter under more combining accents than are shaped shows as under the ones that are,
// and its line keeps all of them.

#include "ViewerTesting.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr int kShapedAccents = 30;

// (The fonts of the tests draw an accent over a Latin letter, not over a Cyrillic one.)
QString FirstLine(int accents) { return "Слово cafe" + QString(accents, QChar(0x0301)) + " из меню"; }

TEST(CombiningMarksTest, ALetterUnderAHundredThousandAccentsShowsAsUnderThirty) {
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    BookViewer viewer;
    viewer.SetTextFont(TestFont());
    viewer.resize(400, 120);
    const auto shown = [&](int accents) {
        viewer.LoadFromFile(WriteFileIn(directory, QStringLiteral("Ударение %1.txt").arg(accents),
                                        (FirstLine(accents) + "\nВторая строка").toUtf8()));
        return viewer.grab().toImage().convertToFormat(QImage::Format_RGB32);
    };

    const QImage underThirty = shown(kShapedAccents);
    EXPECT_FALSE(underThirty == shown(0)) << "the accents are drawn";
    EXPECT_TRUE(shown(kShapedAccents + 1) == underThirty);
    EXPECT_TRUE(shown(100000) == underThirty);
    ASSERT_EQ(viewer.LineCount(), 2);
    EXPECT_EQ(viewer.LineText(0), FirstLine(100000));
    EXPECT_EQ(viewer.LineText(1), "Вторая строка");
    const int32_t match = viewer.FindText(QStringLiteral("из меню"), 0, true);
    ASSERT_GE(match, 0);
    EXPECT_EQ(viewer.LineOfOffset(match), 0);
}

}  // namespace
