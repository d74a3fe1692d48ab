/*
 * Puts the status bar into a real main window, sets its texts by panel index and measures the
 * panels at two window widths. The first two must keep their widths while the third follows the
 * window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include "ui/StatusPanels.h"

namespace {
QLabel* Panel(StatusPanels* bar, int index) { return bar->findChild<QLabel*>(QStringLiteral("Panel%1").arg(index)); }

TEST(StatusPanels, TwoFixedPanelsAndTheLastReachesTheRightEnd) {
    QMainWindow window;
    auto* bar = new StatusPanels(&window);
    window.setStatusBar(bar);
    bar->SetPanelText(2, QStringLiteral("База данных [/home/ivan/Documents/ivan.trdb]"));
    bar->SetPanelText(1, QStringLiteral("Строк: 1500"));
    EXPECT_EQ(bar->PanelText(1), QStringLiteral("Строк: 1500"));
    // Setting the other two panels leaves this one empty.
    EXPECT_EQ(bar->PanelText(0), QString());

    for (int width : {400, 900}) {
        window.resize(width, 200);
        window.show();
        QApplication::processEvents();
        EXPECT_EQ(Panel(bar, 0)->width(), 40);
        EXPECT_EQ(Panel(bar, 1)->width(), 120);
        EXPECT_LT(Panel(bar, 0)->geometry().right(), Panel(bar, 1)->geometry().left());
        // The third panel takes what is left of the bar, less the size grip.
        EXPECT_GT(Panel(bar, 2)->geometry().left(), Panel(bar, 1)->geometry().right());
        // The 40 pixels leave room for the grip: at width 400 the panel must end beyond 360.
        EXPECT_GT(Panel(bar, 2)->geometry().right(), width - 40) << "window width " << width;
    }
}
}  // namespace
