// The toolbar's command icons as the screen shows them under a dark and a light desktop
// palette: every icon has enough pixels that stand out of the bar around it.

#include <QImage>
#include <QPalette>
#include <QToolBar>
#include <QToolButton>

#include "WindowFixture.h"
#include "viewer/widget/ReadableTextColor.h"

namespace {

// A pixel stands out of the bar at this contrast (that asked of the parts of a control).
constexpr double kStandsOut = 3.0;
// Of a button's 23 × 23 pixels at least this many stand out; the icon with the fewest on a
// light bar (the lined sheet of «Фон») has 44.
constexpr int kLeastStandingPixels = 40;

struct Desktop {
    const char* name;
    QColor window, text;
};

void PrintTo(const Desktop& desktop, std::ostream* out) { *out << desktop.name; }

QPalette PaletteOf(const Desktop& desktop) {
    QPalette palette(desktop.window);
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(role, desktop.text);
    return palette;
}

class ToolBarIconsOnAPaletteTest : public WindowTest, public testing::WithParamInterface<Desktop> {};

TEST_P(ToolBarIconsOnAPaletteTest, EveryCommandIconStandsOutOfTheBar) {
    // The window started under this palette, with a book open, so every command is enabled.
    QApplication::setPalette(PaletteOf(GetParam()));
    DropWindows();
    BuildWindows();
    OpenBookOf({"Строка"});
    App->SetToolBarCaptionMode(CaptionMode::None);  // only the icons on the buttons
    QApplication::processEvents();
    const QImage bar = App->SBar->grab().toImage();
    int icons = 0;
    for (QAction* action : App->SBar->actions()) {
        const auto* button = qobject_cast<QToolButton*>(App->SBar->widgetForAction(action));
        if (!button || !button->isVisible()) continue;
        ++icons;
        const QRect area = button->geometry();
        const QColor around = bar.pixelColor(area.topLeft() + QPoint(1, 1));
        int standing = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                standing += ContrastRatio(bar.pixelColor(x, y), around) >= kStandsOut;
        EXPECT_GE(standing, kLeastStandingPixels)
            << action->text().toStdString() << " on " << around.name().toStdString();
    }
    QApplication::setPalette(QPalette());
    EXPECT_EQ(icons, 12);
}

INSTANTIATE_TEST_SUITE_P(Desktops, ToolBarIconsOnAPaletteTest,
                         testing::Values(Desktop{"dark", QColor(0x35, 0x35, 0x35), QColor(0xee, 0xee, 0xee)},
                                         Desktop{"light", QColor(0xef, 0xef, 0xef), QColor(Qt::black)}));

}  // namespace
