// The book shelf on a database written byte by byte: which paths it lists, when
// "Открыть книгу" can be pressed, and that it opens the book at its first bookmark.
#include <QListWidget>
#include <QPushButton>

#include "DialogTestFixture.h"
#include "core/Navigation.h"

namespace dialog_test {
namespace {

class BookShelfDialogTest : public DialogTest {
protected:
    QStringList Items() const { return ItemTexts(*BookSh->BooksAre); }
};

TEST_F(BookShelfDialogTest, ListsEachBookWithALiveBookmarkOnceAsFirstSpelled) {
    const std::string tale = home_.File("Tale.txt");
    const std::string freeOnly = home_.File("free.txt");
    const std::string other = home_.File("other.txt");
    WriteDatabase({{freeOnly, 0, 3}, {tale, 1, 1}, {UpperCaseAscii(tale), 1, 2}, {other, 1, 5}, {tale, 1, 9}});
    BookSh->show();
    EXPECT_EQ(BookSh->windowTitle(), QString::fromUtf8("Книги, которые открывались ранее :"));
    EXPECT_EQ(Items(), QStringList({QString::fromStdString(tale), QString::fromStdString(other)}));
    EXPECT_FALSE(BookSh->YesLoad->isEnabled());  // until a book is selected
    BookSh->BooksAre->setCurrentRow(1);
    EXPECT_TRUE(BookSh->YesLoad->isEnabled());
}

TEST_F(BookShelfDialogTest, AnEmptyShelfOpensNothing) {
    WriteDatabase({{home_.File("free.txt"), 0, 3}});
    const std::string openBook = CurrentBook.FileName;
    BookSh->show();
    EXPECT_EQ(Items(), QStringList());
    EXPECT_FALSE(BookSh->YesLoad->isEnabled());
    BookSh->YesLoadClick();  // as a double-click in the empty list would
    EXPECT_FALSE(BookSh->isVisible());
    EXPECT_EQ(CurrentBook.FileName, openBook);
    EXPECT_EQ(App->Viewer->LineCount(), 0);
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(BookShelfDialogTest, ABookmarkedBookIsListedAtTheNextShowing) {
    const std::string book = WriteNumberedBook("book.txt", 50);
    BookSh->show();
    EXPECT_EQ(Items(), QStringList());
    BookSh->NoPlease->click();
    EXPECT_FALSE(BookSh->isVisible());

    OpenBook(book);
    ScrollViewerTo(7);
    ManageBRMK->show();
    ManageBRMK->NewBMK->click();
    ManageBRMK->CloseMe->click();
    BookSh->show();
    EXPECT_EQ(Items(), QStringList({QString::fromStdString(book)}));
}

TEST_F(BookShelfDialogTest, OpeningTheOpenBookAgainMovesToItsFirstBookmark) {
    const std::string book = WriteNumberedBook("book.txt", 100);
    WriteDatabase({{book, 0, 70}, {book, 1, 30}, {book, 1, 40}});
    OpenBook(book);
    ScrollViewerTo(60);
    for (bool byDoubleClick : {false, true}) {
        SCOPED_TRACE(byDoubleClick);
        BookSh->show();
        BookSh->BooksAre->setCurrentRow(0);
        if (byDoubleClick)
            emit BookSh->BooksAre->itemDoubleClicked(BookSh->BooksAre->item(0));
        else
            BookSh->YesLoad->click();
        EXPECT_FALSE(BookSh->isVisible());
        EXPECT_EQ(App->ScView->Position(), 30);
        EXPECT_EQ(App->Viewer->TopLine(), 30);
        ScrollViewerTo(60);
    }
}

}  // namespace
}  // namespace dialog_test
