// The book shelf on a database written byte by byte: which paths it lists, when
// "Открыть книгу" can be pressed, and that it opens the book at its first bookmark.
#include <QListWidget>
#include <QPushButton>

#include "DialogTestFixture.h"
#include "logic/reading/Navigation.h"

namespace dialog_test {
namespace {

// Drives the book shelf through its own widgets over a database prepared for each case, where a
// record is a path, an in-use flag and a line. Showing the shelf fills its list from the records
// in use; the button or a double click then closes it and opens the selected book at its first
// bookmark in use. The tests follow that path to its end in the list, the viewer, the current book
// and the messages shown, including the cases where nothing can be opened.
class BookShelfDialogTest : public DialogTest {
protected:
    QStringList Items() const { return ItemTexts(*BookSh->BooksAre); }
};

// Its controls are built at its first showing: through "Книжный шкаф", as the user first
// opens it.
TEST_F(BookShelfDialogTest, HasItsFixedLayoutWhenFirstShown) {
    // The checks run inside the callback, while the dialog is open; after InDialog returns it must
    // be hidden again.
    InDialog(App->AllMyBooks, [&] {
        EXPECT_EQ(BookSh->windowTitle(), QString::fromUtf8("Книги, которые открывались ранее :"));
        EXPECT_EQ(BookSh->size(), QSize(571, 215));
        // Equal minimum and maximum sizes are what keep the user from resizing the window, so the
        // absolute geometries below stay valid.
        EXPECT_EQ(BookSh->minimumSize(), BookSh->maximumSize());
        EXPECT_EQ(BookSh->BooksAre->geometry(), QRect(0, 0, 571, 171));
        EXPECT_EQ(BookSh->YesLoad->text(), QString::fromUtf8("Открыть книгу"));
        EXPECT_FALSE(BookSh->YesLoad->isEnabled());
        EXPECT_EQ(BookSh->YesLoad->geometry(), QRect(5, 180, 146, 31));
        EXPECT_EQ(BookSh->NoPlease->text(), QString::fromUtf8("Отмена"));
        EXPECT_EQ(BookSh->NoPlease->geometry(), QRect(160, 180, 146, 31));
        EXPECT_EQ(NextTabStop(BookSh->BooksAre), BookSh->YesLoad);
        EXPECT_EQ(NextTabStop(BookSh->YesLoad), BookSh->NoPlease);
    });
    EXPECT_FALSE(BookSh->isVisible());
}

TEST_F(BookShelfDialogTest, ListsEachBookWithALiveBookmarkOnceAsFirstSpelled) {
    const std::string tale = home_.File("Tale.txt");
    const std::string freeOnly = home_.File("free.txt");
    const std::string other = home_.File("other.txt");
    // Five records give two items. The free one is skipped for its flag of 0, and the upper-case
    // spelling and the last record count as the same book as the first Tale.txt, whose spelling
    // and place in the list win.
    WriteDatabase({{freeOnly, 0, 3}, {tale, 1, 1}, {UpperCaseAscii(tale), 1, 2}, {other, 1, 5}, {tale, 1, 9}});
    BookSh->show();
    EXPECT_EQ(Items(), QStringList({QString::fromStdString(tale), QString::fromStdString(other)}));
    EXPECT_FALSE(BookSh->YesLoad->isEnabled());  // until a book is selected
    BookSh->BooksAre->setCurrentRow(1);
    EXPECT_TRUE(BookSh->YesLoad->isEnabled());
}

// A record with flag 0 does not put its book on the shelf. Double-clicking the empty list still
// closes the dialog, but without a selection the current book stays, the viewer remains without
// lines and no message appears.
TEST_F(BookShelfDialogTest, AnEmptyShelfOpensNothing) {
    WriteDatabase({{home_.File("free.txt"), 0, 3}});
    const std::string openBook = State().CurrentBook.FileName;
    BookSh->show();
    EXPECT_EQ(Items(), QStringList());
    EXPECT_FALSE(BookSh->YesLoad->isEnabled());
    DoubleClick(*BookSh->BooksAre, kBelowTheItems);
    EXPECT_FALSE(BookSh->isVisible());
    EXPECT_EQ(State().CurrentBook.FileName, openBook);
    EXPECT_EQ(App->Viewer->LineCount(), 0);
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(BookShelfDialogTest, ABookmarkedBookIsListedAtTheNextShowing) {
    const std::string book = WriteNumberedBook("book.txt", 50);
    BookSh->show();
    EXPECT_EQ(Items(), QStringList());
    // The shelf must be closed here, because it is the later show() that has to pick up the new
    // bookmark; a list filled only once would stay empty.
    BookSh->NoPlease->click();
    EXPECT_FALSE(BookSh->isVisible());

    OpenBook(book);
    // A new bookmark is made at the line the viewer stands on, so the scrolling comes before the
    // bookmarks dialog is shown.
    ScrollViewerTo(*App, 7);
    ManageBRMK->show();
    ManageBRMK->NewBMK->click();
    ManageBRMK->CloseMe->click();
    BookSh->show();
    EXPECT_EQ(Items(), QStringList({QString::fromStdString(book)}));
}

TEST_F(BookShelfDialogTest, OpeningTheOpenBookAgainMovesToItsFirstBookmark) {
    const std::string book = WriteNumberedBook("book.txt", 100);
    // The free record at 70 comes first in the file but must be passed over; of the two in use, 30
    // is taken because it is stored before 40.
    WriteDatabase({{book, 0, 70}, {book, 1, 30}, {book, 1, 40}});
    OpenBook(book);
    ScrollViewerTo(*App, 60);
    for (bool byDoubleClick : {false, true}) {
        SCOPED_TRACE(byDoubleClick);
        BookSh->show();
        if (byDoubleClick) {
            DoubleClick(*BookSh->BooksAre, 0);
        } else {
            BookSh->BooksAre->setCurrentRow(0);
            BookSh->YesLoad->click();
        }
        EXPECT_FALSE(BookSh->isVisible());
        EXPECT_EQ(App->ScView->Position(), 30);
        EXPECT_EQ(App->Viewer->TopLine(), 30);
        ScrollViewerTo(*App, 60);
    }
}

// One double click on a shelf of two books; rows count from 0.
struct ShelfDoubleClickCase {
    const char* name;
    int selectedBefore;  // -1: none
    int clickedRow;      // or kBelowTheItems
    int openedRow;       // -1: nothing is opened
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// the struct; failures then show the name of the case instead of its raw bytes.
void PrintTo(const ShelfDoubleClickCase& spot, std::ostream* out) { *out << spot.name; }

// Takes WithParamInterface rather than TestWithParam, which would bring in a second testing::Test
// base beside the one of the dialog fixture.
class ShelfDoubleClickTest : public BookShelfDialogTest, public ::testing::WithParamInterface<ShelfDoubleClickCase> {};

TEST_P(ShelfDoubleClickTest, RunsOpenBookWhereverItFalls) {
    const std::vector<std::string> books{WriteNumberedBook("first.txt", 100), WriteNumberedBook("second.txt", 100)};
    const std::vector<int> firstBookmarks{30, 40};
    // The first book has bookmarks at 30 and 80, so three records make two items, and opening it
    // must lead to 30.
    WriteDatabase({{books[0], 1, firstBookmarks[0]}, {books[1], 1, firstBookmarks[1]}, {books[0], 1, 80}});
    const std::string openBook = State().CurrentBook.FileName;
    BookSh->show();
    ASSERT_EQ(Items().size(), 2);
    if (GetParam().selectedBefore >= 0) BookSh->BooksAre->setCurrentRow(GetParam().selectedBefore);

    DoubleClick(*BookSh->BooksAre, GetParam().clickedRow);

    EXPECT_FALSE(BookSh->isVisible());
    EXPECT_TRUE(Messages().isEmpty());
    const int opened = GetParam().openedRow;
    // The shelf closes in this case as well; only the unchanged book and the empty viewer tell
    // that nothing was opened.
    if (opened < 0) {
        EXPECT_EQ(State().CurrentBook.FileName, openBook);
        EXPECT_EQ(App->Viewer->LineCount(), 0);
    } else {
        EXPECT_EQ(State().CurrentBook.FileName, books[static_cast<size_t>(opened)]);
        EXPECT_EQ(App->Viewer->TopLine(), firstBookmarks[static_cast<size_t>(opened)]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Spots, ShelfDoubleClickTest,
    ::testing::Values(ShelfDoubleClickCase{"on an item", -1, 1, 1},
                      ShelfDoubleClickCase{"on an item other than the selected one", 0, 1, 1},
                      ShelfDoubleClickCase{"below the items with one selected", 1, kBelowTheItems, 1},
                      ShelfDoubleClickCase{"below the items with none selected", -1, kBelowTheItems, -1}));

TEST_F(BookShelfDialogTest, ABookWhoseFileHasGoneIsReportedAfterTheShelfClosed) {
    // The path is only put into the database and no file is created for it, so the shelf lists the
    // book but opening it fails.
    const std::string gone = home_.File("gone.txt");
    WriteDatabase({{gone, 1, 3}});
    const std::string openBook = State().CurrentBook.FileName;
    BookSh->show();
    BookSh->BooksAre->setCurrentRow(0);
    BookSh->YesLoad->click();
    EXPECT_FALSE(BookSh->isVisible());
    // Fatal, because the checks below read the first message.
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].icon, MessageIcon::Error);
    EXPECT_TRUE(messages_[0].text.contains(QString::fromStdString(gone))) << messages_[0].text.toStdString();
    // A failed opening must leave the current book as it was before the shelf was shown.
    EXPECT_EQ(State().CurrentBook.FileName, openBook);
}

}  // namespace
}  // namespace dialog_test
