// Files named as the database that are not one: a book on the command line (as «Open with»
// in a file manager names it) opens as the book, against the user's own database; one typed
// into a database dialog past its filter is refused with which file and why. Nothing is ever
// written into such a file; a file that is a database (empty, ending in .trdb in any letter
// case, or of a database's length and content) is used as always.

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <utility>

#include "ProgramWindows.h"
#include "TestEnvironment.h"
#include "TrdbBytes.h"
#include "core/Miscella.h"
#include "logic/ReaderState.h"
#include "logic/bookmarks/ViewHeaderOperations.h"
#include "logic/reading/Navigation.h"
#include "platform/Desktop.h"
#include "ui/BookShelfDialog.h"
#include "ui/BookmarksDialog.h"
#include "ui/MainWindow.h"
#include "ui/MessageBox.h"
#include "ui/OpenFileDialog.h"
#include "ui/OptionsDialog.h"
#include "ui/Program.h"
#include "ui/StatusPanels.h"
#include "viewer/widget/BookViewer.h"

namespace {

const HeaderFields kStoredLook{0, 30, 35, 610, 450, "DejaVu Serif", 13, 1, 0x000000FF, 0x00996633};

std::string NotADatabase(const std::string& path) {
    return "Ошибка : Файл «" + path +
           "» не является базой закладок: его имя не оканчивается на .trdb, а размер не подходит для базы закладок. "
           "В этот файл ничего не будет записано; закладки и вид окна не сохраняются, пока не выбрана другая база "
           "закладок.";
}

std::string NotANewDatabase(const std::string& path) {
    return "Ошибка : Файл «" + path +
           "» не является базой закладок: его имя не оканчивается на .trdb, а размер не подходит для базы закладок. "
           "Выберите для новой базы закладок другое имя.";
}

// The program as start-up builds it, started with a command line of its own, and the books
// and databases that its dialogs are answered with.
class NotADatabaseTest : public ::testing::Test, protected ProgramWindows {
protected:
    NotADatabaseTest() {
        SetMessageBoxHandler([this](const QString& text, const QString& caption, MessageIcon icon) {
            if (caption == "Ошибка :") EXPECT_EQ(icon, MessageIcon::Warning);
            shown_.push_back(caption.toStdString() + " " + text.toStdString());
        });
        InstallErrorBox();
        OpenFileDialog::SetAnswerer([this](const OpenFileDialog& dialog) -> std::optional<QString> {
            if (&dialog == App->OpenTXTDlg) return QString::fromStdString(book_);
            if (databaseAnswers_.empty()) return std::nullopt;
            std::string answer = databaseAnswers_.front();
            databaseAnswers_.erase(databaseAnswers_.begin());
            return QString::fromStdString(answer);
        });
        std::filesystem::create_directories(home_.File("Книги"));
        WriteFileText(book_, [] {
            std::string text;
            for (int i = 0; i < 40; ++i) text += "Строка " + std::to_string(i) + "\n";
            return text;
        }());
    }
    ~NotADatabaseTest() override {
        Quit();
        OpenFileDialog::SetAnswerer({});
        SetMessageBoxHandler({});
    }

    // Start-up with the database on the command line: the four windows, the main one shown.
    void Start(const std::string& database) {
        platform::SetCommandLine({"/usr/bin/folivant", database});
        BuildProgram();
        App->show();
        QApplication::processEvents();
    }
    // «Новая книга» choosing book_, then «Создать» in the bookmarks dialog at line 5.
    void OpenTheBookAndAddABookmark() {
        App->OpenTextFile->trigger();
        ScrollViewerTo(*App, 5);
        ManageBRMK->show();
        ManageBRMK->NewBMK->click();
        ManageBRMK->close();
    }
    // Closes the main window; the look it writes is returned as the header's bytes.
    Bytes Close() {
        trdb::HeaderBytes look = trdb::EncodeViewHeader(CurrentViewHeader(*App));
        App->close();
        return Bytes(look.begin(), look.end());
    }
    void Quit() { DropProgram(); }
    std::vector<std::string> TakeShown() { return std::exchange(shown_, {}); }

    TempHome home_;
    const std::string book_ = home_.File("Книги/Сказка о царе Салтане.txt");
    std::vector<std::string> databaseAnswers_;
    std::vector<std::string> shown_;  // "caption text"
};

TEST_F(NotADatabaseTest, FilesNamedOnTheCommandLineAreDatabasesOrElseBooks) {
    const Bytes utf8Book = [] {
        std::string text = ReadFileText(TestDataPath("story.txt"));
        return Bytes(text.begin(), text.end());
    }();
    const Bytes rtfBook = ReadFileBytes(TestDataPath("story-richedit.rtf"));
    ASSERT_NE((utf8Book.size() - 104) % 228, 0u);
    ASSERT_NE((rtfBook.size() - 104) % 228, 0u);
    const Bytes header = HeaderByHand(kStoredLook);
    const Bytes other = RecordByHand("/home/ivan/Книги/Другая.txt", 1, 3);
    const Bytes bookmark = WrittenRecord(book_, 1, 5);
    const Bytes piece(100, 0x55);
    const std::string usersOwn = home_.Documents() + "/" + Miscella::UserNameOrDefault() + ".trdb";
    Start(home_.File("нет такой базы"));
    const QString designedFont = App->Viewer->TextFont().family();
    Quit();
    std::filesystem::remove(home_.File("нет такой базы"));

    enum class Named { Database, Book, NoBook };
    struct Case {
        const char* what;
        std::string name;
        std::optional<Bytes> initial;  // nothing: no file there
        Named named;
        Bytes recordsAfter;  // of the database at close, behind the look
    };
    const Case cases[] = {
        {"a UTF-8 book", "Книги/Рассказ.txt", utf8Book, Named::Book, bookmark},
        {"an RTF book", "Книги/Рассказ.rtf", rtfBook, Named::Book, bookmark},
        {"a 50-byte note", "заметки", Bytes(50, 'x'), Named::Book, bookmark},
        {"a header and one byte more", "закладки.bak", Concat({header, Bytes(1, 0)}), Named::NoBook, bookmark},
        {"an empty file", "пустой", Bytes{}, Named::Database, bookmark},
        {"nothing there yet", "новая база", std::nullopt, Named::Database, bookmark},
        {"a .trdb with a partial piece", "ivan.trdb", Concat({header, other, piece}), Named::Database,
         Concat({other, bookmark})},
        {"a .TRDB of 50 bytes", "IVAN.TRDB", Bytes(50, 'x'), Named::Database, bookmark},
        {"104 + 228 bytes without the extension", "закладки", Concat({header, other}), Named::Database,
         Concat({other, bookmark})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = home_.File(c.name);
        std::filesystem::remove(path);
        std::filesystem::remove(usersOwn);
        if (c.initial) WriteFileBytes(path, *c.initial);
        const std::string database = c.named == Named::Database ? path : usersOwn;

        Start(path);
        QApplication::processEvents();  // the book named opens once the window shows
        const QString fontAtStart = App->Viewer->TextFont().family();
        EXPECT_EQ(State().DatabasePath, database);
        const std::vector<std::string> shown = TakeShown();
        if (c.named == Named::NoBook) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_NE(shown[0].find("Не удалось прочитать файл «" + path + "»: Это двоичный файл"), std::string::npos)
                << shown[0];
        } else {
            EXPECT_TRUE(shown.empty());
        }
        EXPECT_EQ(State().CurrentBook.FileName, c.named == Named::Book ? path : "noname.txt");
        OpenTheBookAndAddABookmark();
        EXPECT_EQ(State().CurrentBook.FileName, book_);
        EXPECT_TRUE(TakeShown().empty());
        const Bytes look = Close();
        EXPECT_TRUE(TakeShown().empty());
        if (c.named != Named::Database) {
            EXPECT_TRUE(ReadFileBytes(path) == *c.initial) << "the file is as it was";
            EXPECT_EQ(fontAtStart, designedFont) << "no look was read from it";
        }
        EXPECT_TRUE(ReadFileBytes(database) == Concat({look, c.recordsAfter}));
        Quit();
    }
}

// «Открыть БД закладок» choosing a book: told once, nothing written into it, and the next
// database chosen is written as usual. The database left gets its header as always.
TEST_F(NotADatabaseTest, ABookChosenAsTheDatabaseToOpenIsNeverWrittenUntilAnotherIsChosen) {
    const std::string first = home_.Documents() + "/ivan.trdb";
    const std::string story = home_.File("Книги/Рассказ.txt");
    WriteFileText(story, ReadFileText(TestDataPath("story.txt")));
    const Bytes storyBytes = ReadFileBytes(story);
    const std::string next = home_.Documents() + "/вторая.trdb";
    Start(first);
    OpenTheBookAndAddABookmark();
    ASSERT_TRUE(TakeShown().empty());

    databaseAnswers_ = {story};
    App->OpenDatabase->trigger();
    EXPECT_EQ(TakeShown(), std::vector<std::string>{NotADatabase(story)});
    EXPECT_EQ(State().DatabasePath, story);
    EXPECT_EQ(ReadFileBytes(first).size(), 104u + 228u) << "the database left keeps its header and its bookmark";
    ManageBRMK->show();
    ManageBRMK->NewBMK->click();
    EXPECT_EQ(TakeShown(), std::vector<std::string>{kWriteFailureShown});
    EXPECT_EQ(ManageBRMK->Currents->count(), 0);
    ManageBRMK->close();

    databaseAnswers_ = {next};
    App->OpenDatabase->trigger();
    EXPECT_TRUE(TakeShown().empty());
    EXPECT_TRUE(ReadFileBytes(story) == storyBytes) << "switching away writes nothing into it either";
    ManageBRMK->show();
    ManageBRMK->NewBMK->click();
    EXPECT_TRUE(TakeShown().empty());
    const Bytes look = Close();
    EXPECT_TRUE(ReadFileBytes(next) == Concat({look, WrittenRecord(book_, 1, 5)}));
    EXPECT_TRUE(ReadFileBytes(story) == storyBytes);
}

// «Новая БД закладок» never makes a book the database: a name that keeps its own name
// (".trdb" occurs in it, so nothing is appended) and is a book is refused, and the dialog
// comes again; cancelled then, nothing changes.
TEST_F(NotADatabaseTest, ABookChosenAsTheNewDatabaseIsRefusedAndTheNameAskedAgain) {
    const std::string first = home_.Documents() + "/ivan.trdb";
    std::filesystem::create_directories(home_.File("Книги/старое.trdb.d"));
    const std::string story = home_.File("Книги/старое.trdb.d/Рассказ.txt");
    WriteFileText(story, ReadFileText(TestDataPath("story.txt")));
    const Bytes storyBytes = ReadFileBytes(story);
    Start(first);
    OpenTheBookAndAddABookmark();
    ASSERT_TRUE(TakeShown().empty());
    const Bytes firstBefore = ReadFileBytes(first);

    databaseAnswers_ = {story};  // then cancelled
    App->NewDatabase->trigger();
    EXPECT_EQ(TakeShown(), std::vector<std::string>{NotANewDatabase(story)});
    EXPECT_EQ(State().DatabasePath, first);
    EXPECT_TRUE(ReadFileBytes(first) == firstBefore) << "cancelled: not even the header is saved";

    databaseAnswers_ = {story, home_.Documents() + "/новая"};
    App->NewDatabase->trigger();
    EXPECT_EQ(TakeShown(), std::vector<std::string>{NotANewDatabase(story)});
    EXPECT_EQ(State().DatabasePath, home_.Documents() + "/новая.trdb");
    EXPECT_EQ(State().CurrentBook.FileName, book_);
    Close();
    EXPECT_TRUE(ReadFileBytes(story) == storyBytes);
    EXPECT_EQ(ReadFileBytes(home_.Documents() + "/новая.trdb").size(), 104u);
}

}  // namespace
