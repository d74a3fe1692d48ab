// The bookmarks dialog on a real book and a database written byte by byte: the list, the
// three writing buttons with what they leave in the file, the preview and the jump.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>

#include "DialogTestFixture.h"
#include "logic/reading/Navigation.h"
#include "ui/DialogParts.h"

namespace dialog_test {
namespace {

class BookmarksDialogTest : public DialogTest {
protected:
    // A book of 100 lines, open, with the bookmarks dialog shown.
    void OpenBookWith(const std::vector<Record>& records) {
        WriteDatabase(records);
        OpenBook(book);
        ManageBRMK->show();
    }

    QStringList Items() const { return ItemTexts(*ManageBRMK->Currents); }

    // The buttons that need a selected item: "Удалить", "Перейти", "Заменить".
    std::vector<bool> SelectionButtonsEnabled() const {
        return {ManageBRMK->DelBMK->isEnabled(), ManageBRMK->GoToBMK->isEnabled(), ManageBRMK->SaveAs->isEnabled()};
    }

    // Changing the row in code sends the same selection signals as a user's choice, which enable
    // the buttons and fill the preview. Setting the row that is already current sends none.
    void Select(int row) { ManageBRMK->Currents->setCurrentRow(row); }
    std::string Preview() const { return ManageBRMK->Previewer->toPlainText().toStdString(); }

    // Its lines read "Строка 0" to "Строка 99", so a line's text tells its number.
    const std::string book = WriteNumberedBook("war.txt", 100);
    // Just a path for foreign records; no file is made under it.
    const std::string other = home_.File("other.txt");
    const std::vector<bool> kAllDisabled{false, false, false};
    const std::vector<bool> kAllEnabled{true, true, true};
};

// Its controls are built at its first showing: through "Закладки" (Ctrl+Ins), as the user
// first opens it.
TEST_F(BookmarksDialogTest, HasItsFixedLayoutAndTabOrderWhenFirstShown) {
    WriteDatabase({{book, 1, 4}});
    OpenBook(book);
    InDialog(App->Bookmarks, [&] {
        EXPECT_EQ(ManageBRMK->windowTitle(), QString::fromUtf8("Закладки в данной книге:"));
        EXPECT_EQ(ManageBRMK->size(), QSize(545, 276));
        // Equal minimum and maximum mean that the user cannot resize the dialog.
        EXPECT_EQ(ManageBRMK->minimumSize(), ManageBRMK->maximumSize());
        EXPECT_TRUE(ManageBRMK->windowFlags().testFlag(Qt::Tool));
        EXPECT_EQ(ManageBRMK->Currents->geometry(), QRect(0, 0, 546, 131));
        EXPECT_EQ(Items(), QStringList({QString::fromUtf8("Строка [4] в war")}));
        EXPECT_EQ(ManageBRMK->Previewer->geometry(), QRect(0, 175, 546, 101));
        EXPECT_EQ(ManageBRMK->Previewer->lineWrapMode(), QPlainTextEdit::NoWrap);
        const std::vector<std::pair<QPushButton*, const char*>> row{{ManageBRMK->DelBMK, "Удалить"},
                                                                    {ManageBRMK->NewBMK, "Создать"},
                                                                    {ManageBRMK->GoToBMK, "Перейти"},
                                                                    {ManageBRMK->SaveAs, "Заменить"},
                                                                    {ManageBRMK->CloseMe, "Закрыть"}};
        for (size_t i = 0; i < row.size(); ++i) {
            EXPECT_EQ(row[i].first->text(), QString::fromUtf8(row[i].second));
            // The buttons stand 110 apart: x is 5, 115, 225, 335 and 445, and the last one ends at
            // 541, inside the width of 545.
            EXPECT_EQ(row[i].first->geometry(), QRect(5 + 110 * static_cast<int>(i), 135, 96, 36)) << row[i].second;
        }
        EXPECT_EQ(SelectionButtonsEnabled(), kAllDisabled);
        // The tab order is not the order on the screen: «Закрыть» comes before «Перейти», and
        // «Заменить» follows the preview.
        const std::vector<QWidget*> tabOrder{ManageBRMK->Currents, ManageBRMK->DelBMK,  ManageBRMK->NewBMK,
                                             ManageBRMK->CloseMe,  ManageBRMK->GoToBMK, ManageBRMK->Previewer,
                                             ManageBRMK->SaveAs};
        for (size_t i = 0; i + 1 < tabOrder.size(); ++i) EXPECT_EQ(NextTabStop(tabOrder[i]), tabOrder[i + 1]) << i;
    });
    EXPECT_FALSE(ManageBRMK->isVisible());
}

TEST_F(BookmarksDialogTest, ShowsOnlyTheOpenBooksLiveBookmarksAndNothingSelected) {
    // Neither record may show: the first belongs to another book, the second is a free slot of
    // this one.
    OpenBookWith({{other, 1, 4}, {book, 0, 9}});
    EXPECT_EQ(Items(), QStringList());
    EXPECT_EQ(SelectionButtonsEnabled(), kAllDisabled);
    EXPECT_TRUE(ManageBRMK->NewBMK->isEnabled());

    ManageBRMK->close();
    WriteDatabase({{book, 1, 12}, {other, 1, 4}, {book, 1, 3}});
    ManageBRMK->show();  // every showing reads the file afresh
    // The items keep the order of the file and are not sorted by line: 12 stands before 3.
    EXPECT_EQ(Items(), QStringList({QString::fromUtf8("Строка [12] в war"), QString::fromUtf8("Строка [3] в war")}));
    EXPECT_EQ(SelectionButtonsEnabled(), kAllDisabled);
}

TEST_F(BookmarksDialogTest, CreateStoresTheReadingPositionEachTimeItIsPressed) {
    OpenBookWith({{other, 1, 4}});
    ScrollViewerTo(*App, 42);
    ManageBRMK->NewBMK->click();
    EXPECT_EQ(Items(), QStringList({QString::fromUtf8("Строка [42] в war")}));
    // A second click at the same position is no duplicate to be refused; it adds another record
    // with the same line.
    ManageBRMK->NewBMK->click();
    EXPECT_EQ(Items(), QStringList({QString::fromUtf8("Строка [42] в war"), QString::fromUtf8("Строка [42] в war")}));
    EXPECT_EQ(SelectionButtonsEnabled(), kAllDisabled);
    EXPECT_EQ(DatabaseOnDisk(), DatabaseBytes({{other, 1, 4}, {book, 1, 42}, {book, 1, 42}}));
}

TEST_F(BookmarksDialogTest, SelectingByMouseOrKeysEnablesTheButtonsAndPreviews) {
    OpenBookWith({{book, 1, 5}, {book, 1, 7}});
    Opt->HowLines->setText("2");
    // A widget has the keyboard focus only while its window is active, so the window is activated
    // first.
    QApplication::setActiveWindow(ManageBRMK);
    ManageBRMK->Currents->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(ManageBRMK->Currents->hasFocus());
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(ManageBRMK->Currents, &down);  // the first key press selects the first item
    EXPECT_EQ(SelectedRow(*ManageBRMK->Currents), 0);
    EXPECT_EQ(Preview(), "Строка 5\nСтрока 6");
    EXPECT_EQ(SelectionButtonsEnabled(), kAllEnabled);
    Select(1);
    EXPECT_EQ(Preview(), "Строка 7\nСтрока 8");
}

TEST_F(BookmarksDialogTest, DeleteFreesTheSlotThatTheNextCreateTakes) {
    OpenBookWith({{book, 1, 5}, {book, 1, 7}});
    // One preview line is enough to show below that the text of the deleted bookmark stays.
    Opt->HowLines->setText("1");
    ScrollViewerTo(*App, 30);
    Select(0);
    ManageBRMK->DelBMK->click();
    EXPECT_EQ(Items(), QStringList({QString::fromUtf8("Строка [7] в war")}));
    EXPECT_EQ(Preview(), "Строка 5");  // the refill leaves the preview alone
    EXPECT_EQ(SelectionButtonsEnabled(), kAllDisabled);
    // Deleting clears the live flag and also stores the current reading position: the slot holds
    // 30, not the 5 it had.
    EXPECT_EQ(DatabaseOnDisk(), DatabaseBytes({{book, 0, 30}, {book, 1, 7}}));

    ScrollViewerTo(*App, 60);
    ManageBRMK->NewBMK->click();
    // The new bookmark takes free slot 0 instead of being appended, which is why 60 is listed
    // before 7.
    EXPECT_EQ(Items(), QStringList({QString::fromUtf8("Строка [60] в war"), QString::fromUtf8("Строка [7] в war")}));
    EXPECT_EQ(DatabaseOnDisk(), DatabaseBytes({{book, 1, 60}, {book, 1, 7}}));
}

TEST_F(BookmarksDialogTest, ReplaceMovesTheSelectedBookmarkInItsPlace) {
    OpenBookWith({{book, 1, 5}, {other, 0, 1}, {book, 1, 7}, {book, 1, 9}});
    ScrollViewerTo(*App, 50);
    Select(1);
    ManageBRMK->SaveAs->click();
    EXPECT_EQ(Items(), QStringList({QString::fromUtf8("Строка [5] в war"), QString::fromUtf8("Строка [50] в war"),
                                    QString::fromUtf8("Строка [9] в war")}));
    EXPECT_EQ(SelectionButtonsEnabled(), kAllDisabled);
    EXPECT_EQ(DatabaseOnDisk(), DatabaseBytes({{book, 1, 5}, {other, 0, 1}, {book, 1, 50}, {book, 1, 9}}));
}

TEST_F(BookmarksDialogTest, ButtonsThatNeedASelectionWriteNothingWithoutOne) {
    const std::vector<Record> records{{book, 1, 5}};
    OpenBookWith(records);
    // The handlers are called directly because click() does nothing on a disabled button.
    ManageBRMK->DelBMKClick();
    ManageBRMK->SaveAsClick();
    ManageBRMK->GoToBMKClick();
    EXPECT_EQ(DatabaseOnDisk(), DatabaseBytes(records));
    EXPECT_TRUE(ManageBRMK->isVisible());
    EXPECT_EQ(App->ScView->Position(), 5);
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(BookmarksDialogTest, AFailedWriteIsReportedAndTheListShowsTheFileAsItIs) {
    const std::vector<Record> records{{book, 1, 5}};
    OpenBookWith(records);
    // Fails writes alone, so the list can still be read again after the failure.
    platform::File::SetFaultHook([](platform::FileOperation operation, const std::string&) {
        return operation == platform::FileOperation::Write;
    });
    ManageBRMK->NewBMK->click();
    EXPECT_EQ(Messages(), QStringList({QString::fromUtf8("Ошибка : Сбой записи в файл данных")}));
    EXPECT_EQ(Items(), QStringList({QString::fromUtf8("Строка [5] в war")}));
    // The hook is global to platform::File; it is taken out before the file is checked.
    platform::File::SetFaultHook({});
    EXPECT_EQ(DatabaseOnDisk(), DatabaseBytes(records));
}

TEST_F(BookmarksDialogTest, AFailedReadKeepsTheItemsReadBeforeIt) {
    WriteDatabase({{book, 1, 5}, {book, 1, 6}, {book, 1, 7}});
    OpenBook(book);
    int reads = 0;  // the header is never read by the listing: the third read is the third record
    // Installed after OpenBook, so reads made while opening the book are not counted. The
    // operation is tested before the counter is raised, so other operations do not count either,
    // and just the third read fails.
    platform::File::SetFaultHook([&reads](platform::FileOperation operation, const std::string&) {
        return operation == platform::FileOperation::Read && ++reads == 3;
    });
    ManageBRMK->show();
    EXPECT_EQ(Items(), QStringList({QString::fromUtf8("Строка [5] в war"), QString::fromUtf8("Строка [6] в war")}));
    EXPECT_EQ(Messages(), QStringList({QString::fromUtf8("Ошибка : Сбой чтения файла данных")}));
}

TEST_F(BookmarksDialogTest, PreviewShowsExactlyTheAskedLinesUpToTheLimit) {
    OpenBookWith({{book, 1, 97}, {book, 1, 0}});
    Opt->HowLines->setText("10");
    Select(0);
    EXPECT_EQ(Preview(), "Строка 97\nСтрока 98\nСтрока 99\n\n\n\n\n\n\n");

    Opt->HowLines->setText("2147483647");  // no freeze: the preview stops at its limit
    Select(1);
    // The book fills blocks 0 to 99 and the remaining 900 are empty. The number asked for is the
    // largest 32-bit int, so a loop that ran to it would build billions of lines.
    EXPECT_EQ(ManageBRMK->Previewer->blockCount(), 1000);
    EXPECT_EQ(ManageBRMK->Previewer->document()->findBlockByNumber(99).text().toStdString(), "Строка 99");
    EXPECT_EQ(ManageBRMK->Previewer->document()->findBlockByNumber(100).text().toStdString(), "");
}

TEST_F(BookmarksDialogTest, PreviewIsEmptyWhenHowLinesIsNoPositiveNumber) {
    OpenBookWith({{book, 1, 10}, {book, 1, 20}});
    for (const char* howLines : {"", "0", "-3", "десять"}) {
        SCOPED_TRACE(howLines);
        // The preview is filled first, so that an empty one afterwards shows it was cleared. Two
        // bookmarks are needed because the preview follows a change of the selected row.
        Opt->HowLines->setText("3");
        Select(0);
        ASSERT_EQ(Preview(), "Строка 10\nСтрока 11\nСтрока 12");
        Opt->HowLines->setText(QString::fromUtf8(howLines));
        Select(1);
        EXPECT_EQ(Preview(), "");
    }
}

TEST_F(BookmarksDialogTest, BookmarksUnderAnotherLetterCaseAreListedWithTheirStoredTitle) {
    OpenBookWith({{UpperCaseAscii(book), 1, 3}, {book, 1, 8}});
    // Paths are matched without regard to letter case, while the title comes from the path in the
    // record, hence "WAR" and "war" for the same book.
    EXPECT_EQ(Items(), QStringList({QString::fromUtf8("Строка [3] в WAR"), QString::fromUtf8("Строка [8] в war")}));
}

// How "Перейти" is run: the button, or a double-click in the list.
enum class GoTo { Button, DoubleClickOnTheItem, DoubleClickBelowTheItems };

// expectedLine differs from storedLine where the record points past the end of the book.
struct JumpCase {
    int32_t storedLine;
    GoTo how;
    int expectedLine;
};

void PrintTo(const JumpCase& jump, std::ostream* out) {
    // Indexed by the value of GoTo, so the texts must stay in the order of the enumerators.
    const char* const ways[] = {"the button", "a double-click on the item", "a double-click below the items"};
    *out << "line " << jump.storedLine << " by " << ways[static_cast<int>(jump.how)];
}

class BookmarksDialogJumpTest : public BookmarksDialogTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(BookmarksDialogJumpTest, GoToClosesAndPutsTheLineOnTop) {
    OpenBookWith({{book, 1, 2}, {book, 1, GetParam().storedLine}});
    switch (GetParam().how) {
        case GoTo::Button:
            Select(1);
            ManageBRMK->GoToBMK->click();
            break;
        // Nothing is selected beforehand: the double-click itself has to choose the item it lands
        // on.
        case GoTo::DoubleClickOnTheItem: DoubleClick(*ManageBRMK->Currents, 1); break;
        case GoTo::DoubleClickBelowTheItems:
            Select(1);
            // A double-click on the empty part of the list acts on the item selected before it.
            DoubleClick(*ManageBRMK->Currents, kBelowTheItems);
            break;
    }
    EXPECT_FALSE(ManageBRMK->isVisible());
    EXPECT_EQ(App->ScView->Position(), GetParam().expectedLine);
    EXPECT_EQ(App->Viewer->TopLine(), GetParam().expectedLine);
}

INSTANTIATE_TEST_SUITE_P(Lines, BookmarksDialogJumpTest,
                         ::testing::Values(JumpCase{20, GoTo::Button, 20}, JumpCase{20, GoTo::DoubleClickOnTheItem, 20},
                                           JumpCase{20, GoTo::DoubleClickBelowTheItems, 20},
                                           JumpCase{500, GoTo::Button, 99}));

TEST_F(BookmarksDialogTest, ADoubleClickWithNothingSelectedGoesNowhere) {
    for (const std::vector<Record>& records : {std::vector<Record>{}, std::vector<Record>{{book, 1, 5}}}) {
        SCOPED_TRACE(records.size());
        OpenBookWith(records);
        ScrollViewerTo(*App, 12);
        DoubleClick(*ManageBRMK->Currents, kBelowTheItems);
        EXPECT_TRUE(ManageBRMK->isVisible());
        EXPECT_EQ(App->ScView->Position(), 12);
        EXPECT_EQ(DatabaseOnDisk(), DatabaseBytes(records));
        EXPECT_TRUE(Messages().isEmpty());
    }
}

TEST_F(BookmarksDialogTest, ParsingAnItemThatDoesNotExistIsAnIndexError) {
    OpenBookWith({});
    // Caught by hand instead of with EXPECT_THROW, so that the message and the index in it can be
    // compared.
    try {
        ManageBRMK->ParseBookmarkLine(-1);
        FAIL() << "no error";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "List index out of bounds (-1)");
    }
}

TEST_F(BookmarksDialogTest, BracketsInTheTitleDoNotDisturbTheLineNumber) {
    const std::string bracketed = WriteNumberedBook("[1] глава.txt", 100);
    WriteDatabase({{bracketed, 1, 33}});
    OpenBook(bracketed);
    ManageBRMK->show();
    ASSERT_EQ(Items(), QStringList({QString::fromUtf8("Строка [33] в [1] глава")}));
    // The title has brackets of its own: the number must come from the first pair, giving 33 and
    // not 1.
    EXPECT_EQ(ManageBRMK->ParseBookmarkLine(0), 33);
}

}  // namespace
}  // namespace dialog_test
