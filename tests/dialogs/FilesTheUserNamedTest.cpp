// The files the user names are the files written: a book of a database's length is not
// taken as one, a database path longer than a record's field is used whole (never a file
// under its first 222 characters), a database that can only be read still gives its
// bookmarks, and two books whose names differ only in letter case keep their own
// bookmarks, through F2, the bookmarks dialog and the shelf.
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

#include "DialogTestFixture.h"
#include "HeldByAnotherProcess.h"
#include "WithoutRoot.h"
#include "logic/reading/Navigation.h"
#include "ui/DialogParts.h"
#include "ui/OpenFileDialog.h"

namespace dialog_test {
namespace {

class FilesTheUserNamedTest : public DialogTest {
protected:
    FilesTheUserNamedTest() {
        OpenFileDialog::SetAnswerer([this](const OpenFileDialog& dialog) {
            return QString::fromStdString(&dialog == App->OpenTXTDlg ? book_ : database_);
        });
    }
    ~FilesTheUserNamedTest() override { OpenFileDialog::SetAnswerer({}); }

    void ChooseWithF2(const std::string& path) {
        book_ = path;
        App->OpenTextFile->trigger();
    }
    void CreateBookmarkAt(int32_t line) {
        ScrollViewerTo(*App, line);
        InDialog(App->Bookmarks, [this] { ManageBRMK->NewBMK->click(); });
    }
    // The bookmarks dialog's items; with press, that button is pressed on the first item.
    QStringList BookmarkItems(QPushButton* TManageBRMK::*press = nullptr) {
        QStringList items;
        InDialog(App->Bookmarks, [&] {
            items = ItemTexts(*ManageBRMK->Currents);
            if (!press || items.isEmpty()) return;
            ManageBRMK->Currents->setCurrentRow(0);
            (ManageBRMK->*press)->click();
        });
        return items;
    }
    QStringList ShelfItems() {
        QStringList items;
        InDialog(App->AllMyBooks, [&] { items = ItemTexts(*BookSh->BooksAre); });
        return items;
    }

    // The database's bytes behind its header.
    Bytes RecordsOnDisk() const {
        const Bytes file = DatabaseOnDisk();
        return file.size() < 104 ? Bytes{} : Bytes(file.begin() + 104, file.end());
    }

    std::string book_;
    std::string database_;
};

// «Открыть БД закладок» choosing a note of exactly 560 bytes, the length of a database with
// two records: it is refused by its content, and nothing of the session is written into it.
TEST_F(FilesTheUserNamedTest, ABookOfADatabasesLengthChosenAsTheDatabaseIsLeftUntouched) {
    std::string note = "Записка. Купить хлеба, молока и чаю; позвонить Ивану Петровичу до вечера.\n";
    while (note.size() < 560) note += "И не забыть про письмо. ";
    note.resize(559);
    note += "\n";
    database_ = home_.File("Записка.txt");
    WriteFileText(database_, note);
    const std::string book = WriteNumberedBook("Книга.txt", 60);

    App->OpenDatabase->trigger();
    EXPECT_EQ(Messages(), QStringList({QString::fromStdString(
                              "Ошибка : Файл «" + database_ +
                              "» не является базой закладок: его имя не оканчивается на .trdb, а содержимое не "
                              "похоже на базу закладок. В этот файл ничего не будет записано; закладки и вид окна не "
                              "сохраняются, пока не выбрана другая база закладок.")}));
    ChooseWithF2(book);
    CreateBookmarkAt(12);
    App->close();
    EXPECT_EQ(ReadFileText(database_), note);
}

// A path of exactly this many characters below the home folder, in folders of 50 letters
// that exist, ending in the file name.
std::string PathOfCharacters(const TempHome& home, size_t characters, const std::string& fileName) {
    const auto length = [](const std::string& text) {
        return static_cast<size_t>(QString::fromStdString(text).size());
    };
    std::string path = home.Path();
    while (length(path) + 1 + 50 + 1 + length(fileName) <= characters) {
        path += "/" + std::string(50, 'p');
        std::filesystem::create_directory(path);
    }
    path += "/" + std::string(characters - length(path) - 1 - length(fileName), 'n') + fileName;
    return path;
}

// «Новая БД закладок» naming a database of 227 characters whose first 222 are a book: the
// bookmark and the look go into the database named, the book stays as it was.
TEST_F(FilesTheUserNamedTest, ALongDatabasePathWritesOnlyTheFileItNames) {
    database_ = PathOfCharacters(home_, 227, "notes.trdb");
    ASSERT_EQ(QString::fromStdString(database_).size(), 227);
    const std::string cut = database_.substr(0, database_.size() - 5);  // its first 222 characters
    WriteFileText(cut, "Заметки на полях: не трогать.\n");
    const Bytes cutBefore = ReadFileBytes(cut);
    const std::string book = WriteNumberedBook("Книга.txt", 60);

    book_ = book;
    App->NewDatabase->trigger();
    EXPECT_EQ(State().DatabasePath, database_);
    EXPECT_EQ(PanelText(2), "База данных [" + database_ + "]");
    CreateBookmarkAt(12);
    App->close();

    EXPECT_EQ(ReadFileBytes(cut), cutBefore);
    const Bytes written = ReadFileBytes(database_);
    ASSERT_EQ(written.size(), 104u + 228u);
    EXPECT_EQ(Bytes(written.begin() + 104, written.end()), WrittenRecord(book, 1, 12));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("\n").toStdString();
}

TEST_F(FilesTheUserNamedTest, BooksWhoseNamesDifferOnlyInCaseKeepTheirOwnBookmarks) {
    const std::string upper = WriteNumberedBook("Book.txt", 100);
    const std::string lower = WriteNumberedBook("book.txt", 100);
    ChooseWithF2(upper);
    CreateBookmarkAt(50);

    ChooseWithF2(lower);
    EXPECT_EQ(App->ScView->Position(), 0);
    bool canRewrite = true;
    InDialog(App->Bookmarks, [&] {
        EXPECT_EQ(ItemTexts(*ManageBRMK->Currents), QStringList());
        canRewrite = ManageBRMK->DelBMK->isEnabled() || ManageBRMK->SaveAs->isEnabled();
    });
    EXPECT_FALSE(canRewrite) << "Book.txt's bookmark is not book.txt's to replace or delete";
    // book.txt's own bookmark, replaced and deleted; Book.txt's stays as it was.
    CreateBookmarkAt(20);
    EXPECT_EQ(ShelfItems(), QStringList({QString::fromStdString(upper), QString::fromStdString(lower)}));
    ScrollViewerTo(*App, 25);
    EXPECT_EQ(BookmarkItems(&TManageBRMK::SaveAs), QStringList({QString::fromUtf8("Строка [20] в book")}));
    EXPECT_EQ(RecordsOnDisk(), Concat({WrittenRecord(upper, 1, 50), WrittenRecord(lower, 1, 25)}));
    EXPECT_EQ(BookmarkItems(&TManageBRMK::DelBMK), QStringList({QString::fromUtf8("Строка [25] в book")}));
    EXPECT_EQ(RecordsOnDisk(), Concat({WrittenRecord(upper, 1, 50), WrittenRecord(lower, 0, 25)}));
    EXPECT_EQ(ShelfItems(), QStringList({QString::fromStdString(upper)}));

    ChooseWithF2(upper);
    EXPECT_EQ(App->ScView->Position(), 50);
    EXPECT_EQ(BookmarkItems(), QStringList({QString::fromUtf8("Строка [50] в Book")}));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("\n").toStdString();
}

// A record stored in another letter case (by a copy on Windows, say) for a book that exists
// only once is still the book's.
TEST_F(FilesTheUserNamedTest, ARecordInAnotherCaseOfABookThatExistsOnceIsItsOwn) {
    const std::string book = WriteNumberedBook("book.txt", 100);
    WriteDatabase({{UpperCaseAscii(book), 1, 30}});
    ChooseWithF2(book);
    EXPECT_EQ(BookmarkItems(), QStringList({QString::fromUtf8("Строка [30] в BOOK")}));
    EXPECT_EQ(ShelfItems(), QStringList({QString::fromStdString(UpperCaseAscii(book))}));
}

// A database on a read-only mount, or another user's: F2 on a bookmarked book opens it at
// its bookmark, with no message; the bookmarks dialog lists it.
TEST_F(FilesTheUserNamedTest, AReadOnlyDatabaseStillGivesTheBookItsBookmarks) {
    const std::string book = WriteNumberedBook("Книга.txt", 100);
    WriteDatabase({{book, 1, 30}});
    ASSERT_EQ(chmod(home_.Path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(databasePath_.c_str(), 0444), 0);
    EXPECT_TRUE(WithoutRoot([&] {
        ChooseWithF2(book);
        return App->ScView->Position() == 30 && TopLineText() == "Строка 30" &&
               BookmarkItems() == QStringList({QString::fromUtf8("Строка [30] в Книга")}) && Messages().isEmpty();
    }));
}

// Another copy holds the database for most of a second, as it does while it loads a book:
// F2 on a bookmarked book still opens it at its bookmark, «Создать» still adds one and
// closing the window still writes the look, each having waited for the other copy.
TEST_F(FilesTheUserNamedTest, WhileAnotherCopyLoadsABookThisOneWaitsForTheDatabase) {
    constexpr useconds_t kALoad = 700 * 1000;
    const std::string book = WriteNumberedBook("Книга.txt", 100);
    WriteDatabase({{book, 1, 30}});
    {
        HeldForAWhile loading(databasePath_, kALoad);
        ASSERT_TRUE(loading.Holding());
        ChooseWithF2(book);
    }
    EXPECT_EQ(App->ScView->Position(), 30);
    EXPECT_EQ(TopLineText(), "Строка 30");
    ScrollViewerTo(*App, 45);
    {
        HeldForAWhile loading(databasePath_, kALoad);
        ASSERT_TRUE(loading.Holding());
        InDialog(App->Bookmarks, [this] { ManageBRMK->NewBMK->click(); });
    }
    EXPECT_EQ(RecordsOnDisk(), Concat({RecordByHand(book, 1, 30), WrittenRecord(book, 1, 45)}));
    {
        HeldForAWhile loading(databasePath_, kALoad);
        ASSERT_TRUE(loading.Holding());
        App->close();
    }
    const Bytes closed = DatabaseOnDisk();
    ASSERT_EQ(closed.size(), 104u + 2 * 228u);
    EXPECT_NE(Bytes(closed.begin(), closed.begin() + 104), EmptyHeaderBytes()) << "the look was written";
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("\n").toStdString();
}

}  // namespace
}  // namespace dialog_test
