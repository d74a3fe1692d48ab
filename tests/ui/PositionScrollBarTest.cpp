#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <stdexcept>
#include <vector>

#include "ShownOnScreen.h"
#include "ui/PositionScrollBar.h"

namespace {
struct Scroll {
    ScrollCode code;
    int newPosition;
    int positionDuringHandler;
};

class ScrollBarTest : public ::testing::Test {
protected:
    ScrollBarTest() {
        bar.SetParams(10, 0, 99);
        QObject::connect(&bar, &PositionScrollBar::Scrolled, [this](ScrollCode code, int position) {
            scrolls.push_back({code, position, bar.Position()});
        });
    }
    PositionScrollBar bar;
    std::vector<Scroll> scrolls;
};

TEST_F(ScrollBarTest, RefusesRangesBelowTheMinimumOrBelowZero) {
    const std::pair<int, int> refused[] = {{0, -1}, {5, 3}, {-5, -2}};
    for (const auto& [min, max] : refused) {
        try {
            bar.SetParams(0, min, max);
            ADD_FAILURE() << "range " << min << ".." << max << " was taken";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Scrollbar property out of range");
        }
    }
    EXPECT_EQ(bar.maximum(), 99);  // the old range stays
    EXPECT_EQ(bar.Position(), 10);
}

TEST_F(ScrollBarTest, SetParamsClampsThePositionAndRunsNoHandler) {
    const struct {
        int position, min, max, expected;
    } cases[] = {{15, 0, 10, 10}, {-3, 0, 10, 0}, {0, 0, 0, 0}, {7, 0, 10, 7}};
    for (const auto& c : cases) {
        bar.SetParams(c.position, c.min, c.max);
        EXPECT_EQ(bar.Position(), c.expected);
        EXPECT_EQ(bar.maximum(), c.max);
    }
    bar.SetPosition(500);
    EXPECT_EQ(bar.Position(), 10);
    EXPECT_TRUE(scrolls.empty());
}

// The handler is told the new position while Position() still holds the old one; page
// steps move one line.
TEST_F(ScrollBarTest, ActionsReportTheNewPositionBeforeTakingIt) {
    const struct {
        QAbstractSlider::SliderAction action;
        ScrollCode code;
        int expected;
    } cases[] = {
        {QAbstractSlider::SliderSingleStepAdd, ScrollCode::LineDown, 11},
        {QAbstractSlider::SliderSingleStepSub, ScrollCode::LineUp, 9},
        {QAbstractSlider::SliderPageStepAdd, ScrollCode::PageDown, 11},
        {QAbstractSlider::SliderPageStepSub, ScrollCode::PageUp, 9},
        {QAbstractSlider::SliderToMinimum, ScrollCode::Top, 0},
        {QAbstractSlider::SliderToMaximum, ScrollCode::Bottom, 99},
    };
    for (const auto& c : cases) {
        bar.SetPosition(10);
        scrolls.clear();
        bar.triggerAction(c.action);
        ASSERT_EQ(scrolls.size(), 1u);
        EXPECT_EQ(scrolls[0].code, c.code);
        EXPECT_EQ(scrolls[0].newPosition, c.expected);
        EXPECT_EQ(scrolls[0].positionDuringHandler, 10);
        EXPECT_EQ(bar.Position(), c.expected);
    }
}

TEST_F(ScrollBarTest, KeysAndLimits) {
    bar.SetPosition(99);
    bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);  // at the end: clamped
    ASSERT_EQ(scrolls.size(), 1u);
    EXPECT_EQ(scrolls[0].newPosition, 99);

    scrolls.clear();
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QApplication::sendEvent(&bar, &home);
    ASSERT_EQ(scrolls.size(), 1u);
    EXPECT_EQ(scrolls[0].code, ScrollCode::Top);
    EXPECT_EQ(scrolls[0].positionDuringHandler, 99);
    EXPECT_EQ(bar.Position(), 0);
}

// What the window shows of the bar after each key and each position set by the program is
// the bar painted afresh: a change of position that moves the handle by less than a pixel
// paints nothing, every other one repaints. A long book (the handle moves every few hundred
// lines) and a short one (every line), to both ends.
TEST(PositionScrollBar, WhatIsShownAfterEveryMoveIsAFullPaint) {
    struct Move {
        int key;  // or 0: the program sets the position
        int position;
    };
    const Move moves[] = {
        {Qt::Key_Down, 0}, {Qt::Key_Down, 0}, {Qt::Key_Up, 0},   {Qt::Key_PageDown, 0}, {0, 1},           {0, 2},
        {Qt::Key_End, 0},  {Qt::Key_Up, 0},   {Qt::Key_Down, 0}, {Qt::Key_Home, 0},     {Qt::Key_Down, 0}};
    for (const int maximum : {20, 100000}) {
        QWidget window;
        window.resize(40, 300);
        PositionScrollBar* bar = new PositionScrollBar(&window);
        bar->setGeometry(10, 0, bar->width(), 300);
        bar->SetParams(0, 0, maximum);
        window.show();
        QApplication::processEvents();
        int step = 0;
        auto expectShownIsPainted = [&](const char* what) {
            const QImage shown = ShownOnScreen(*bar);
            const QImage painted = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
            ASSERT_TRUE(shown == painted)
                << "range 0.." << maximum << ", " << what << " " << step << ", at " << bar->Position();
        };
        for (const Move& move : moves) {
            if (move.key) {
                QKeyEvent press(QEvent::KeyPress, move.key, Qt::NoModifier);
                QApplication::sendEvent(bar, &press);
            } else {
                bar->SetPosition(move.position);
            }
            expectShownIsPainted("move");
            ++step;
        }
        // On the long book: line by line past the handle's first pixel steps.
        for (step = 0; step < 1200; ++step) {
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QApplication::sendEvent(bar, &down);
            if (step % 37 == 0) expectShownIsPainted("line step");
        }
        expectShownIsPainted("line step");
    }
}

TEST(PositionScrollBar, DesignState) {
    PositionScrollBar bar;
    EXPECT_EQ(bar.orientation(), Qt::Vertical);
    EXPECT_EQ(bar.minimum(), 0);
    EXPECT_EQ(bar.maximum(), 10);
    EXPECT_EQ(bar.singleStep(), 1);
    EXPECT_EQ(bar.pageStep(), 1);
    EXPECT_EQ(bar.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(bar.width(), 17);
}
}  // namespace
