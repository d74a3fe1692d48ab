// The text appearance commands: background colour, font dialog, font size steps, the busy
// caption, and the reader keeping its place when the font lays the book out anew.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>

#include "LargeBlockRefusal.h"
#include "WindowFixture.h"
#include "ui/StatusPanels.h"
#include "viewer/widget/BookViewer.h"

namespace {
const QString kBusyCaption = QStringLiteral("Меняю шрифт, не трогайте меня! ");

int ViewerFontSize(const TApp& app) { return app.Viewer->TextFont().pointSize(); }

TEST_F(WindowTest, FontSizeStepsOfTwoPointsFromTheDesignFont) {
    OpenBookOf({"Строка"});  // the size steps are enabled with a book
    ASSERT_EQ(ViewerFontSize(*App), 8);
    App->GrowFont->trigger();
    EXPECT_EQ(ViewerFontSize(*App), 10);
    App->GrowFont->trigger();
    EXPECT_EQ(ViewerFontSize(*App), 12);

    // Back to 8 points: three steps reach 2, and the last two show that the size stays there.
    App->Viewer->SetTextFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    std::vector<int> sizes;
    for (int i = 0; i < 5; ++i) {
        App->ShrinkFont->trigger();
        sizes.push_back(ViewerFontSize(*App));
    }
    // Never 0 or below: the smallest step stays.
    EXPECT_EQ(sizes, (std::vector<int>{6, 4, 2, 2, 2}));
    EXPECT_EQ(App->Viewer->TextFont().family(), QStringLiteral("DejaVu Sans"));
}

TEST_F(WindowTest, SizeStepShowsTheBusyCaptionAndPutsTheOldOneBack) {
    OpenBookOf({"Строка"});
    const QString caption = App->windowTitle();
    QStringList captions;
    // Connected only after the book is open, so the list holds just the caption changes made by
    // the font commands, in their order.
    QObject::connect(App, &QWidget::windowTitleChanged, [&](const QString& title) { captions << title; });
    App->GrowFont->trigger();
    App->ShrinkFont->trigger();
    // The busy caption and the old one alternate, which shows that each step restores the caption
    // itself before the next one starts.
    EXPECT_EQ(captions, (QStringList{kBusyCaption, caption, kBusyCaption, caption}));
    EXPECT_EQ(App->windowTitle(), caption);
}

struct ControlStates {
    bool viewer, scrollBar, toolBar, menuBar;
};
// The values fill ControlStates by position, so their order must stay that of its fields.
ControlStates States(const TApp& app) {
    return {app.Viewer->isEnabled(), app.ScView->isEnabled(), app.SBar->isEnabled(), app.MenuBar->isEnabled()};
}

TEST_F(WindowTest, CancelledFontDialogChangesNothingAndReleasesTheControls) {
    OpenBookOf({"Строка"});
    const QFont before = App->Viewer->TextFont();
    const QString caption = App->windowTitle();
    // Both start at values the checks below reject: if the answerer never ran, menuBar would be
    // false and the size 0 instead of 8.
    ControlStates during{};
    int startSize = 0;
    // Answers in place of the user while the command is still running, which is the moment to see
    // what it has disabled. An empty result stands for Cancel.
    FontDialog::SetAnswerer([&](const FontDialog& dialog) -> std::optional<FontChoice> {
        during = States(*App);
        startSize = dialog.Font.pointSize();
        return std::nullopt;
    });
    App->FontOptions->trigger();

    EXPECT_EQ(startSize, 8) << "the dialog starts from the viewer's font";
    EXPECT_FALSE(during.viewer);
    EXPECT_FALSE(during.scrollBar);
    EXPECT_FALSE(during.toolBar);
    EXPECT_TRUE(during.menuBar);
    const ControlStates after = States(*App);
    EXPECT_TRUE(after.viewer && after.scrollBar && after.toolBar);
    EXPECT_EQ(App->Viewer->TextFont(), before);
    EXPECT_EQ(App->windowTitle(), caption);
    EXPECT_EQ(QApplication::focusWidget(), App->ScView);
    // A cancelled dialog leaves the scroll bar its hand; a confirmed one turns it into an arrow,
    // as the next test checks.
    EXPECT_EQ(App->ScView->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(WindowTest, ConfirmedFontDialogSetsFontAndColourWithTheBusyCaption) {
    OpenBookOf({"Строка"});
    const QString caption = App->windowTitle();
    QStringList captions;
    QObject::connect(App, &QWidget::windowTitleChanged, [&](const QString& title) { captions << title; });
    QFont chosen(QStringLiteral("DejaVu Sans"), 14);
    // Bold and underline differ from a plain font, so the checks show that the whole font is taken
    // over and not only its family and size.
    chosen.setBold(true);
    chosen.setUnderline(true);
    FontDialog::SetAnswerer([&](const FontDialog&) { return FontChoice{chosen, QColor(Qt::red)}; });
    App->FontOptions->trigger();

    EXPECT_EQ(App->Viewer->TextFont().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(App->Viewer->TextFont().pointSize(), 14);
    EXPECT_TRUE(App->Viewer->TextFont().bold());
    EXPECT_TRUE(App->Viewer->TextFont().underline());
    EXPECT_EQ(App->Viewer->TextColor(), QColor(Qt::red));
    EXPECT_EQ(captions, (QStringList{kBusyCaption, caption}));
    // All three show the arrow afterwards: the scroll bar loses its hand.
    EXPECT_EQ(App->ScView->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(App->SBar->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(App->Viewer->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(QApplication::focusWidget(), App->ScView);
}

TEST_F(WindowTest, AFontChangeWithoutMemoryIsReportedAndPutsCaptionAndCursorsBack) {
    // Laid out again, a book of this many lines needs blocks of over a megabyte.
    OpenBookOf(std::vector<std::string>(400000, "Строка"));
    const QString caption = App->windowTitle();
    FontDialog::SetAnswerer([](const FontDialog&) {
        // Armed only once the dialog is answered, so that opening the book still gets its memory
        // and the new layout is what fails. Blocks under 1,048,576 bytes are still given, which
        // leaves room for reporting the error.
        RefuseBlocksFrom(std::size_t{1} << 20);
        return FontChoice{QFont(QStringLiteral("DejaVu Sans"), 14), QColor()};
    });
    App->FontOptions->trigger();
    // Disarmed before the checks: the limit holds for the whole process and would reach the code
    // that follows, later tests included.
    RefuseBlocksFrom(0);

    EXPECT_EQ(messages_, QStringList{QStringLiteral("Недостаточно памяти для этого действия.")});
    EXPECT_EQ(App->windowTitle(), caption);
    EXPECT_EQ(App->Viewer->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(App->ScView->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(App->SBar->cursor().shape(), Qt::ArrowCursor);
    const ControlStates after = States(*App);
    EXPECT_TRUE(after.viewer && after.scrollBar && after.toolBar);
}

// The real dialog: its effects part offers underline, strike-out and colour.
TEST_F(WindowTest, RealFontDialogReturnsWhatWasChosen) {
    OpenBookOf({"Строка"});
    // Size 11 is what the steps below recognise the size box by.
    App->Viewer->SetTextFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    bool shown = false;
    // Queued before the command is triggered, because trigger() returns only after the dialog
    // closes; the timer fires in the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // With no dialog up, shown stays false and the ASSERT_TRUE after the command ends the
        // test.
        if (!dialog) return;
        shown = true;
        // Sets each check box, not just the wanted one: underline goes on and the others go off,
        // so strike-out is known to be clear. The box is found by its Russian label, so the dialog
        // must be translated.
        for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
            box->setChecked(box->text() == QStringLiteral("Подчёркнутый"));
        for (QComboBox* combo : dialog->findChildren<QComboBox*>()) {
            if (combo->isEditable() && combo->currentText() == QStringLiteral("11"))
                combo->setEditText(QStringLiteral("20"));
            // findText gives -1 for a box without this entry, so the family, style and size lists
            // are left as they are.
            const int red = combo->findText(QStringLiteral("Красный"));
            if (red >= 0) combo->setCurrentIndex(red);
        }
        dialog->accept();
    });
    App->FontOptions->trigger();
    ASSERT_TRUE(shown);
    EXPECT_EQ(App->Viewer->TextFont().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(App->Viewer->TextFont().pointSize(), 20);
    EXPECT_TRUE(App->Viewer->TextFont().underline());
    EXPECT_FALSE(App->Viewer->TextFont().strikeOut());
    EXPECT_EQ(App->Viewer->TextColor(), QColor(255, 0, 0));
}

TEST_F(WindowTest, BackgroundColourDialog) {
    OpenBookOf({"Строка"});
    const QColor design = App->Viewer->BackgroundColor();
    QColor offered;
    // The first round cancels: it records the colour the dialog starts from and shows that the
    // background stays as it was.
    ColorDialog::SetAnswerer([&](const ColorDialog& dialog) -> std::optional<QColor> {
        offered = dialog.Color;
        return std::nullopt;
    });
    App->NewBkColor->trigger();
    EXPECT_EQ(offered, design);
    EXPECT_EQ(App->Viewer->BackgroundColor(), design);

    // Replaces the cancelling answer, so the same command now gets a colour.
    ColorDialog::SetAnswerer([](const ColorDialog&) { return QColor(255, 242, 122); });
    App->NewBkColor->trigger();
    EXPECT_EQ(App->Viewer->BackgroundColor(), QColor(255, 242, 122));
}

// A bigger font wraps the book into more display lines: the line that held the first
// character shown stays on top, and the range and both panels follow the new count.
TEST_F(WindowTest, FontChangeKeepsTheReadingPlace) {
    // A narrow window makes the paragraphs wrap: each has about 190 characters, so a display line
    // number is not a paragraph number.
    App->resize(500, 400);
    App->Viewer->SetTextFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    std::vector<std::string> paragraphs;
    for (int i = 0; i < 40; ++i) {
        std::string paragraph = "Абзац " + std::to_string(i) + ":";
        for (int w = 0; w < 30; ++w) paragraph += " слово";
        paragraphs.push_back(paragraph);
    }
    OpenBookOf(paragraphs);
    int line = 0;
    // Looks for the display line where paragraph 20 begins. If none does, line ends equal to
    // LineCount() and the assertion below stops the test.
    while (line < App->Viewer->LineCount() && !App->Viewer->LineText(line).startsWith(QStringLiteral("Абзац 20:")))
        ++line;
    ASSERT_LT(line, App->Viewer->LineCount());
    App->ScView->setSliderPosition(line);  // the user drags the thumb there
    ASSERT_EQ(App->Viewer->TopLine(), line);
    const int countBefore = App->Viewer->LineCount();

    // Two steps, from 8 to 12 points, so the place has to survive two layouts in a row.
    App->GrowFont->trigger();
    App->GrowFont->trigger();

    const int count = App->Viewer->LineCount();
    EXPECT_GT(count, countBefore);
    // The text is what must match, not the line number: with more display lines before it,
    // paragraph 20 now starts further down, and the old number would show earlier text.
    EXPECT_TRUE(App->Viewer->LineText(App->Viewer->TopLine()).startsWith(QStringLiteral("Абзац 20:")));
    EXPECT_EQ(App->ScView->Position(), App->Viewer->TopLine());
    // The range ends at the last line's index, so any line can be brought to the top: 300 lines
    // would give a maximum of 299.
    EXPECT_EQ(App->ScView->maximum(), count - 1);
    EXPECT_EQ(App->Stat->PanelText(1), QStringLiteral("Строк: %1").arg(count));
    EXPECT_EQ(App->Stat->PanelText(0), QString::fromStdString(PositionPercent(*App, App->ScView->Position())));
}
}  // namespace
