// Moving through an open book: the scroll bar's actions, the click into the viewer, the
// jump to a line, the line search, and following a new layout of the text.

#include <QCheckBox>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QPushButton>

#include "AppFixture.h"
#include "logic/reading/BookOpening.h"
#include "logic/reading/Navigation.h"
#include "ui/FindDialog.h"
#include "ui/PositionScrollBar.h"

namespace {

// Sends keys, wheel turns, focus changes and find-dialog clicks to the program's widgets, then
// checks that the scroll bar's Position and the viewer's TopLine name the same line. The two
// fixtures open their book in the constructor, so a test body begins with a laid-out text. Tests
// that need a starting line go there with StandAt or ScrollViewerTo, which move both widgets but
// leave panel 0 alone. Panel 0 is therefore a separate check: scroll bar actions and a new layout
// write the percentage into it, a jump or a search does not.
constexpr int kLineCount = 100;
// A text that no percentage can equal. Put into panel 0 before an action, it shows afterwards
// whether the action wrote the panel, even where the position stays the same.
const char* const kSentinel = "—";

// sendEvent delivers before it returns, so callers can check the result at once without running
// the event loop. The key goes to the given widget whether or not it has the focus.
void PressKey(QWidget* widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// A book of 100 lines "Строка i", with "глава" in line 5 and "Глава" in lines 10 and 40.
class NavigationTest : public AppFixture {
protected:
    NavigationTest() {
        std::vector<std::string> lines = NumberedLines(kLineCount);
        lines[5] = "Строка 5: глава пятая";
        lines[10] = "Строка 10: Глава десятая";
        lines[40] = "Строка 40: Глава сороковая";
        OpenBook(WriteBook(home_, "book.txt", lines));
    }

    void StandAt(int line) {
        // A failed ASSERT here leaves only this helper; the calling test runs on, with the failure
        // recorded.
        ScrollViewerTo(*App, line);
        ASSERT_EQ(App->ScView->Position(), line);
        ASSERT_EQ(App->Viewer->TopLine(), line);
    }

    // The find dialog's button "Найти далее".
    QPushButton* FindNextButton() const {
        // The '&' that marks a button's shortcut letter is part of its text, so it is removed from
        // the copy before comparing.
        for (QPushButton* button : App->FindDlg->findChildren<QPushButton*>())
            if (button->text().remove('&') == QStringLiteral("Найти далее")) return button;
        return nullptr;
    }

    // Runs the search through the dialog's find-next button.
    void Search(const QString& text, bool down) {
        // Text and direction are set before the click because the click starts the search. Execute
        // is called each time since a search without a hit leaves the dialog hidden.
        App->FindDlg->SetFindText(text);
        App->FindDlg->SetSearchDown(down);
        App->FindDlg->Execute();
        QPushButton* findNext = FindNextButton();
        ASSERT_NE(findNext, nullptr);
        findNext->click();
    }
};

// The percentage is the position's share of the last position, 99, not of the 100 lines: 11 of 99
// gives "11%", and 99 gives "100%". Page keys move by one line like the arrows, and a key pressed
// at either end leaves the position where it is.
TEST_F(NavigationTest, ScrollBarKeysMoveOneLineOrToAnEnd) {
    const struct {
        int from;
        int key;
        int to;
        const char* percent;
    } cases[] = {
        {10, Qt::Key_PageDown, 11, "11%"}, {10, Qt::Key_PageUp, 9, "9%"}, {10, Qt::Key_Down, 11, "11%"},
        {10, Qt::Key_Up, 9, "9%"},         {10, Qt::Key_End, 99, "100%"}, {50, Qt::Key_Home, 0, "0%"},
        {0, Qt::Key_Home, 0, "0%"},        {0, Qt::Key_Up, 0, "0%"},      {99, Qt::Key_Down, 99, "100%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.from) + ", key " + QKeySequence(c.key).toString().toStdString());
        StandAt(c.from);
        App->Stat->SetPanelText(0, kSentinel);

        PressKey(App->ScView, c.key);

        EXPECT_EQ(App->ScView->Position(), c.to);
        EXPECT_EQ(App->Viewer->TopLine(), c.to);
        EXPECT_EQ(TopLineText().substr(0, 10), ("Строка " + std::to_string(c.to)).substr(0, 10));
        EXPECT_EQ(PanelText(0), c.percent);
    }
}

TEST_F(NavigationTest, DraggingTheThumbScrollsTheViewerLive) {
    // While the slider is down, Qt reports setSliderPosition as a drag, so the checks before the
    // release show that the viewer follows during the move and not only at its end.
    App->ScView->setSliderDown(true);  // the thumb grabbed
    App->ScView->setSliderPosition(37);
    EXPECT_EQ(App->ScView->Position(), 37);
    EXPECT_EQ(TopLineText(), "Строка 37");
    EXPECT_EQ(PanelText(0), "37%");

    // Letting go scrolls to the position and ends the scroll; the handler sees the old
    // position and moves the viewer by the difference only.
    App->ScView->setSliderDown(false);
    // If the release applied the move a second time, the line would no longer be 37.
    EXPECT_EQ(App->ScView->Position(), 37);
    EXPECT_EQ(TopLineText(), "Строка 37");
}

TEST_F(NavigationTest, WheelOverTheViewerScrollsAsTheScrollBarDoes) {
    StandAt(10);
    const QPoint inside(App->Viewer->width() / 2, App->Viewer->height() / 2);
    // An angle of -120 is one notch of a common wheel, turned towards the user, which scrolls
    // down. The event goes to the viewer, not to the scroll bar, yet both have to move.
    QWheelEvent down(inside, App->Viewer->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(App->Viewer, &down);

    // The number of lines per notch is a setting of the platform, so the target is computed from
    // it: with 3 lines it would be 13.
    const int moved = 10 + QApplication::wheelScrollLines();
    EXPECT_EQ(App->ScView->Position(), moved);
    EXPECT_EQ(App->Viewer->TopLine(), moved);
    EXPECT_EQ(PanelText(0), PositionPercent(*App, moved));
}

TEST_F(NavigationTest, FocusGivenToTheViewerGoesOnToTheScrollBar) {
    StandAt(20);
    // Without this the scroll bar might already hold the focus, and the test would pass even if
    // the viewer kept nothing moving on.
    App->ScView->clearFocus();

    App->Viewer->setFocus(Qt::MouseFocusReason);  // what a click into it does

    // Must be an ASSERT: the next line sends a key to the focus widget, which is null when nothing
    // has the focus.
    ASSERT_EQ(QApplication::focusWidget(), App->ScView);
    PressKey(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(TopLineText(), "Строка 21");
}

TEST_F(NavigationTest, ScrollViewerToClampsIntoTheRangeAndLeavesPanelZero) {
    const struct {
        int32_t line;
        int position;
    } cases[] = {{25, 25}, {150, 99}, {-3, 0}, {INT32_MAX, 99}, {INT32_MIN, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Starting in the middle makes a clamp to 0 or to 99 a real move that a call doing nothing
        // could not imitate.
        StandAt(50);
        App->Stat->SetPanelText(0, kSentinel);
        ScrollViewerTo(*App, c.line);
        EXPECT_EQ(App->ScView->Position(), c.position);
        EXPECT_EQ(App->Viewer->TopLine(), c.position);
        EXPECT_EQ(App->ScView->maximum(), 99);
        EXPECT_EQ(PanelText(0), kSentinel);
    }
}

TEST_F(NavigationTest, SearchFindsTheNextLineHoldingTheTextWithItsLetterCase) {
    const struct {
        int from;
        const char* text;
        bool down;
        int found;
    } cases[] = {
        {10, "Глава", true, 40},  // the top line is never examined
        {40, "Глава", false, 10},    {0, "Глава", true, 10},  {0, "глава", true, 5},
        {99, "Строка 1", false, 19}, {0, "ока 99", true, 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " from " + std::to_string(c.from));
        StandAt(c.from);
        App->Stat->SetPanelText(0, kSentinel);

        Search(QString::fromUtf8(c.text), c.down);

        EXPECT_EQ(App->ScView->Position(), c.found);
        EXPECT_EQ(App->Viewer->TopLine(), c.found);
        EXPECT_EQ(App->ScView->maximum(), 99);
        EXPECT_EQ(PanelText(0), kSentinel) << "panel 0 waits for the next scroll";
        EXPECT_TRUE(App->FindDlg->isVisible());
    }
    EXPECT_TRUE(messages_.empty());
}

// Whether any pixel of the viewer's top line shows the selection's background.
bool TopLineShowsTheSelection(BookViewer& viewer) {
    // grab() paints the widget into an image, so the check sees what the viewer really draws, not
    // a stored selection state.
    const QImage image = viewer.grab().toImage();
    const QColor marked = viewer.palette().color(QPalette::Highlight);
    const int lineHeight = QFontMetrics(viewer.TextFont()).height();
    // Only the band of the first text line is scanned. One pixel of exactly the highlight colour
    // is enough, so the blended edges of letters do no harm.
    for (int y = BookViewer::kTopMargin; y < BookViewer::kTopMargin + lineHeight; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == marked) return true;
    return false;
}

TEST_F(NavigationTest, APhraseOverTheWrapIsFoundOnTheLineWhereItBeginsAndMarked) {
    std::string paragraph;
    // The numbered words are all different, so a pair of neighbours occurs once and the search has
    // a single right answer.
    for (int w = 0; w < 200; ++w) paragraph += "слово" + std::to_string(w) + " ";
    OpenBook(WriteBook(home_, "Долгий абзац.txt", {"Начало", paragraph + "конец"}));
    ASSERT_GT(App->Viewer->LineCount(), 6);
    const int line = 3;
    // The last word of the line and the first of the next one, over the wrap.
    const QString phrase = App->Viewer->LineText(line).trimmed().section(' ', -1) + ' ' +
                           App->Viewer->LineText(line + 1).section(' ', 0, 0);
    // Proves that the phrase really crosses the wrap; if the line held it whole, a search line by
    // line would pass too.
    ASSERT_FALSE(App->Viewer->LineText(line).contains(phrase));
    for (const auto& [from, down] : {std::pair{0, true}, std::pair{line + 3, false}}) {
        SCOPED_TRACE(down ? "down" : "up");
        StandAt(from);
        Search(phrase, down);
        EXPECT_EQ(App->ScView->Position(), line);
        EXPECT_EQ(App->Viewer->TopLine(), line);
        EXPECT_TRUE(TopLineShowsTheSelection(*App->Viewer));
    }
    EXPECT_TRUE(messages_.empty());
    PressKey(App->ScView, Qt::Key_Down);
    EXPECT_EQ(App->Viewer->TopLine(), line + 1);
    EXPECT_FALSE(TopLineShowsTheSelection(*App->Viewer)) << "the marking ends when the position changes";
}

TEST_F(NavigationTest, SearchSetsTheRangeAfresh) {
    // These parameters do not fit the 100-line book, so the maximum of 99 below has to come from
    // the search.
    App->ScView->SetParams(0, 0, 10);
    Search(QStringLiteral("Глава"), true);
    EXPECT_EQ(App->ScView->maximum(), 99);
    EXPECT_EQ(App->ScView->Position(), 10);
    EXPECT_EQ(TopLineText(), "Строка 10: Глава десятая");
}

TEST_F(NavigationTest, SearchThatFindsNothingClosesTheDialogThenReports) {
    const struct {
        int from;
        const char* text;
        bool down;
    } cases[] = {{0, "Глава", false}, {99, "Строка", true}, {41, "Глава", true}, {0, "", true}, {0, "ГЛАВА", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " from " + std::to_string(c.from));
        StandAt(c.from);
        messages_.clear();
        // Starts as true so that a handler that is not called cannot pass for a closed dialog.
        bool dialogVisible = true;
        // The handler runs at the moment of the report, which is the only time the order can be
        // seen: the dialog must already be hidden. It replaces the handler in use, so it has to
        // record the message itself.
        SetMessageBoxHandler([&](const QString& text, const QString& caption, MessageIcon icon) {
            dialogVisible = App->FindDlg->isVisible();
            messages_.push_back({text, caption, icon});
        });

        Search(QString::fromUtf8(c.text), c.down);

        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0].text, QStringLiteral("Вхождений такой строки более не зафиксировано"));
        EXPECT_EQ(messages_[0].caption, QStringLiteral("Поиск завершён:"));
        EXPECT_EQ(messages_[0].icon, MessageIcon::Information);
        EXPECT_FALSE(dialogVisible);
        EXPECT_EQ(App->ScView->Position(), c.from);
        EXPECT_EQ(App->Viewer->TopLine(), c.from);
    }
}

TEST_F(NavigationTest, FindDialogStartsDownwardsWithCaseAndWordBoxesUnavailable) {
    FindDialog& dialog = *App->FindDlg;
    EXPECT_TRUE(dialog.SearchDown());
    const QList<QCheckBox*> boxes = dialog.findChildren<QCheckBox*>();
    ASSERT_EQ(boxes.size(), 2);
    for (QCheckBox* box : boxes) {
        // isVisibleTo asks whether the box would show if the dialog did, so the dialog need not be
        // open.
        EXPECT_TRUE(box->isVisibleTo(&dialog));
        EXPECT_FALSE(box->isEnabled());
        EXPECT_FALSE(box->isChecked());
    }
    EXPECT_FALSE(dialog.isModal());
}

TEST_F(NavigationTest, FindNextButtonSearchesAndTheDialogKeepsItsSettings) {
    App->FindWords->trigger();
    FindDialog& dialog = *App->FindDlg;
    ASSERT_TRUE(dialog.isVisible());
    dialog.SetFindText(QStringLiteral("Глава"));
    QPushButton* findNext = nullptr;
    QPushButton* cancel = nullptr;
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text().remove('&') == QStringLiteral("Найти далее")) findNext = button;
        if (button->text() == QStringLiteral("Отмена")) cancel = button;
    }
    ASSERT_NE(findNext, nullptr);
    ASSERT_NE(cancel, nullptr);

    findNext->click();
    EXPECT_EQ(App->ScView->Position(), 10);
    EXPECT_TRUE(dialog.isVisible());
    findNext->click();
    EXPECT_EQ(App->ScView->Position(), 40);

    dialog.SetSearchDown(false);
    cancel->click();
    EXPECT_FALSE(dialog.isVisible());
    App->FindWords->trigger();
    EXPECT_EQ(dialog.FindText(), QStringLiteral("Глава"));
    EXPECT_FALSE(dialog.SearchDown());
    // The position stayed at 40 while the dialog was closed, so the kept upward direction leads
    // back to 10.
    findNext->click();
    EXPECT_EQ(App->ScView->Position(), 10);
}

// Long paragraphs wrap; a narrower window gives more display lines.
class RelayoutTest : public AppFixture {
protected:
    RelayoutTest() {
        std::vector<std::string> paragraphs;
        for (int p = 0; p < 40; ++p) {
            std::string paragraph;
            // With 30 words to a paragraph, p * 100 + w gives each word its own number: word 7 of
            // paragraph 12 is "слово1207". One word is thus enough to recognise a place in the
            // text.
            for (int w = 0; w < 30; ++w) paragraph += "слово" + std::to_string(p * 100 + w) + " ";
            paragraphs.push_back(paragraph + "конец" + std::to_string(p));
        }
        OpenBook(WriteBook(home_, "long.txt", paragraphs));
    }
};

TEST_F(RelayoutTest, ReaderKeepsHisPlaceAndReachesTheEndAfterAResize) {
    const int wideCount = App->Viewer->LineCount();
    ASSERT_GT(wideCount, 40);
    ScrollViewerTo(*App, wideCount / 2);
    const QString firstWord =
        App->Viewer->LineText(App->Viewer->TopLine()).section(' ', 0, 0, QString::SectionSkipEmpty);

    App->resize(400, 700);
    // Lets the events that follow the resize run, so the new layout is in place before the lines
    // are counted.
    QApplication::processEvents();

    const int narrowCount = App->Viewer->LineCount();
    ASSERT_GT(narrowCount, wideCount);
    const int top = App->Viewer->TopLine();
    // The word is looked for anywhere in the line, since the new wrap may put it after others.
    EXPECT_TRUE(App->Viewer->LineText(top).contains(firstWord)) << firstWord.toStdString();
    EXPECT_EQ(App->ScView->Position(), top);
    EXPECT_EQ(App->ScView->maximum(), narrowCount - 1);
    EXPECT_EQ(PanelText(1), "Строк: " + std::to_string(narrowCount));
    EXPECT_EQ(PanelText(0), PositionPercent(*App, top));

    // End relies on the new maximum; with the one from the wide layout it would stop short of the
    // last line.
    PressKey(App->ScView, Qt::Key_End);
    EXPECT_EQ(App->Viewer->TopLine(), narrowCount - 1);
    EXPECT_TRUE(TopLineText().find("конец39") != std::string::npos) << TopLineText();
}

}  // namespace
