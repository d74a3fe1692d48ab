// The bars of the main window as it is laid out: the menu bar 24 pixels high with its items
// filling it, the toolbar 26 below it, the status bar 19 at the bottom with its panels'
// right edges at 40 and 160 and a divider drawn between each two panels.

#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QToolBar>

#include "GeometryPrinting.h"
#include "WindowFixture.h"
#include "ui/StatusPanels.h"

namespace {

QLabel* Panel(const TApp& app, int index) { return app.Stat->findChild<QLabel*>(QStringLiteral("Panel%1").arg(index)); }

// Whether the column of the status bar's picture holds the divider: darker than the bar's
// face in its middle rows.
bool DividerAt(const QImage& bar, int x) {
    const int face = qGray(bar.pixel(bar.width() - 30, bar.height() / 2));
    for (int y = 4; y < bar.height() - 4; ++y)
        if (qGray(bar.pixel(x, y)) >= face - 20) return false;
    return true;
}

class BarGeometryTest : public WindowTest {
protected:
    BarGeometryTest() {
        App->MenuBar->show();  // hidden by the first-run options
        App->SBar->show();
        App->Stat->show();
        QApplication::processEvents();
    }
};

TEST_F(BarGeometryTest, TheBarsStackAtTheirDesignedHeights) {
    EXPECT_EQ(App->MenuBar->geometry(), QRect(0, 0, App->width(), 24));
    EXPECT_EQ(App->SBar->geometry().top(), 24);
    EXPECT_EQ(App->SBar->height(), 26);
    EXPECT_EQ(App->Stat->height(), 19);
    EXPECT_EQ(App->Stat->geometry().bottom(), App->height() - 1);
    // Each menu's item fills the bar above the line at its bottom.
    for (QAction* menu : App->MenuBar->actions()) {
        const QRect item = App->MenuBar->actionGeometry(menu);
        EXPECT_EQ(item.top(), 0) << menu->text().toStdString();
        EXPECT_EQ(item.height(), 23) << menu->text().toStdString();
    }
}

TEST_F(BarGeometryTest, ThePanelsEndAt40And160AndAreDividedByLines) {
    App->Stat->SetPanelText(0, QStringLiteral("100%"));
    App->Stat->SetPanelText(2, QStringLiteral("База данных [/home/ivan/Documents/ivan.trdb]"));
    for (int width : {630, 1000}) {
        App->resize(width, 360);
        QApplication::processEvents();
        SCOPED_TRACE(width);
        EXPECT_EQ(Panel(*App, 0)->geometry(), QRect(0, 0, 40, 19));
        EXPECT_EQ(Panel(*App, 1)->geometry(), QRect(40, 0, 120, 19));
        EXPECT_EQ(Panel(*App, 2)->geometry(), QRect(160, 0, App->Stat->width() - 160, 19));

        const QImage bar = App->Stat->grab().toImage();
        EXPECT_TRUE(DividerAt(bar, 40));
        EXPECT_TRUE(DividerAt(bar, 160));
        // The empty second panel shows the bar's face only, no line of its own.
        EXPECT_FALSE(DividerAt(bar, 100));
        EXPECT_FALSE(DividerAt(bar, 0));
    }
}

}  // namespace
