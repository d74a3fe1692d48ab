// The colour the text is painted in: the automatic (window-text) colour on a background
// chosen apart from the palette is drawn in the palette's colour only where it reads well,
// else in black or white; the colours the viewer reports (and the program stores) stay.

#include "ViewerTesting.h"
#include "viewer/widget/BookViewer.h"
#include "viewer/widget/ReadableTextColor.h"

#include <QImage>
#include <QPalette>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QColor kDarkDesktopText(0xee, 0xee, 0xee);
const QColor kSepia(0xf4, 0xec, 0xd8);
const QColor kNavy(0x10, 0x20, 0x40);
const QColor kCharcoal(0x20, 0x28, 0x30);

struct Shown {
    const char* name;
    QColor desktopText;  // the palette's window text
    QColor textColor;    // the viewer's own; invalid: the automatic colour
    QColor background;   // invalid: the designed one, the palette's button face
    QColor painted;
};

void PrintTo(const Shown& shown, std::ostream* out) { *out << shown.name; }

// The colour of the text's pixels: of all painted pixels the one that differs most from
// the background (the inside of a thick letter is the pen's colour itself).
QColor InkOf(const QImage& image, const QColor& background) {
    QColor ink = background;
    double most = 1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const double contrast = ContrastRatio(pixel, background);
            if (contrast > most) most = contrast, ink = pixel;
        }
    return ink;
}

class ReadableTextTest : public testing::TestWithParam<Shown> {};

TEST_P(ReadableTextTest, TextIsPaintedInAColourThatReadsOnTheBackground) {
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    BookViewer viewer;
    QPalette palette = viewer.palette();
    palette.setColor(QPalette::WindowText, GetParam().desktopText);
    palette.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    viewer.setPalette(palette);
    QFont font = TestFont(28);
    font.setBold(true);
    viewer.SetTextFont(font);
    viewer.SetTextColor(GetParam().textColor);
    viewer.SetBackgroundColor(GetParam().background);
    viewer.resize(300, 80);
    viewer.LoadFromFile(WriteFileIn(directory, "Мороз.txt", "ЖИЛ\n"));

    const QImage painted = viewer.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(InkOf(painted, viewer.BackgroundColor()).name(), GetParam().painted.name());
    // What the viewer reports, and the program stores, is what was set.
    EXPECT_EQ(viewer.TextColor(), GetParam().textColor);
    EXPECT_EQ(viewer.BackgroundIsDesigned(), !GetParam().background.isValid());
}

INSTANTIATE_TEST_SUITE_P(
    Colours, ReadableTextTest,
    testing::Values(
        // A sepia chosen under a light theme, under a dark one: the light text would not read.
        Shown{"DarkDesktopOnSepia", kDarkDesktopText, QColor(), kSepia, QColor(Qt::black)},
        Shown{"LightDesktopOnSepia", QColor(Qt::black), QColor(), kSepia, QColor(Qt::black)},
        // The palette's colour where it reads, also when it is neither black nor white.
        Shown{"DarkDesktopOnCharcoal", kDarkDesktopText, QColor(), kCharcoal, kDarkDesktopText},
        Shown{"GreyDesktopOnSepia", QColor(0x50, 0x40, 0x30), QColor(), kSepia, QColor(0x50, 0x40, 0x30)},
        Shown{"LightDesktopOnNavy", QColor(Qt::black), QColor(), kNavy, QColor(Qt::white)},
        // A colour of the viewer's own is painted as it is, read well or not.
        Shown{"ChosenColourOnSepia", kDarkDesktopText, QColor(0xe0, 0xd8, 0xc0), kSepia, QColor(0xe0, 0xd8, 0xc0)},
        // The designed background follows the palette with its text.
        Shown{"DarkDesktopOnTheDesignedBackground", kDarkDesktopText, QColor(), QColor(), kDarkDesktopText}));

TEST(ContrastRatio, OfBlackAndWhiteAndOfAColourWithItself) {
    EXPECT_DOUBLE_EQ(ContrastRatio(Qt::black, Qt::white), 21);
    EXPECT_DOUBLE_EQ(ContrastRatio(Qt::white, Qt::black), 21);
    EXPECT_DOUBLE_EQ(ContrastRatio(kSepia, kSepia), 1);
    // #777777 on white, the usual example of a grey just short of 4.5 : 1.
    EXPECT_NEAR(ContrastRatio(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);
}

}  // namespace
