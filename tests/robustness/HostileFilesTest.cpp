// Hostile files through the real main window and its commands: books that are folders,
// empty, binary, very large, gone by the time they load, the database itself, or named
// with quotes, blanks, line breaks and bytes that are not UTF-8; databases that are
// folders or that may not be read or written. Each shows a clear message or works, the
// program runs on, and no file changes that should not.

#include <QAction>
#include <QMenuBar>
#include <QToolBar>
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "AppFixture.h"
#include "TrdbBytes.h"
#include "logic/reading/BookOpening.h"
#include "logic/reading/Navigation.h"
#include "logic/bookmarks/BookmarkOperations.h"
#include "logic/ReaderState.h"
#include "logic/bookmarks/ViewHeaderOperations.h"
#include "ui/CommandBoundary.h"
#include "ui/OpenFileDialog.h"
#include "ui/PositionScrollBar.h"

namespace {

class HostileFilesTest : public AppFixture {
protected:
    HostileFilesTest() {
        OpenFileDialog::SetAnswerer([this](const OpenFileDialog&) -> std::optional<QString> {
            if (beforeAnswer_) beforeAnswer_();
            return QString::fromStdString(answer_);
        });
    }
    ~HostileFilesTest() override { OpenFileDialog::SetAnswerer({}); }

    // A book open at line 5, and the database as it is then.
    void SetUp() override {
        tale_ = WriteBook(home_, "tale.txt", NumberedLines(40));
        OpenBook(tale_);
        ScrollViewerTo(*App, 5);
        AddBookmark(State(), *App);
        ASSERT_TRUE(messages_.empty());
        databaseBefore_ = ReadFileBytes(databasePath_);
    }

    // The command "Новая книга" choosing path, triggered as F2 and the toolbar trigger it.
    void ChooseBookThroughTheDialog(const std::string& path) {
        answer_ = path;
        App->OpenTextFile->trigger();
    }

    // The book that was open stays as it was, and the database with it.
    void ExpectTheTaleStillOpen() {
        EXPECT_EQ(State().CurrentBook.FileName, tale_);
        EXPECT_EQ(TopLineText(), "Строка 5");
        EXPECT_EQ(App->ScView->Position(), 5);
        EXPECT_EQ(ApplicationTitle(), QStringLiteral("tale"));
        EXPECT_TRUE(App->Viewer->isEnabled() && App->ScView->isEnabled() && App->SBar->isEnabled() &&
                    App->MenuBar->isEnabled());
        EXPECT_EQ(ReadFileBytes(databasePath_), databaseBefore_);
    }

    void ExpectOneError(const QString& text) {
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0].text, text);
        EXPECT_EQ(messages_[0].icon, MessageIcon::Error);
        messages_.clear();
    }

    // The program runs on: another book opens as usual.
    void ExpectABookStillOpens() {
        const std::string next = WriteBook(home_, "next.txt", NumberedLines(3));
        ChooseBookThroughTheDialog(next);
        EXPECT_TRUE(messages_.empty());
        EXPECT_EQ(State().CurrentBook.FileName, next);
        EXPECT_EQ(PanelText(1), "Строк: 3");
    }

    std::string tale_;
    Bytes databaseBefore_;
    std::string answer_;
    std::function<void()> beforeAnswer_;
};

QString CannotOpen(const std::string& path, const char* reason) {
    return QStringLiteral("Не удалось открыть файл «%1»: %2")
        .arg(QString::fromStdString(path), QString::fromUtf8(reason));
}

TEST_F(HostileFilesTest, AFolderNamedLikeABookIsRefusedWithItsReason) {
    const std::string folder = home_.File("Книга.txt");
    std::filesystem::create_directory(folder);
    ChooseBookThroughTheDialog(folder);
    ExpectOneError(CannotOpen(folder, "Это каталог"));
    ExpectTheTaleStillOpen();
    ExpectABookStillOpens();
}

// The database is held without sharing while a book loads, so the database in use chosen
// as the book (typed past the filter) cannot be read: the load fails as any unreadable
// book does, and nothing is written.
TEST_F(HostileFilesTest, TheDatabaseChosenAsABookCannotBeReadAndStaysAsItWas) {
    const QString caption = App->windowTitle();
    ChooseBookThroughTheDialog(databasePath_);
    ExpectOneError(
        CannotOpen(databasePath_, "Файл занят (он открыт без совместного доступа, например как база закладок)"));
    ExpectTheTaleStillOpen();
    EXPECT_EQ(App->windowTitle(), caption);
    ExpectABookStillOpens();
    EXPECT_EQ(ReadFileBytes(databasePath_), databaseBefore_);
}

TEST_F(HostileFilesTest, ABookThatVanishesBeforeTheLoadIsRefusedWithItsReason) {
    const std::string gone = WriteBook(home_, "gone.txt", NumberedLines(10));
    beforeAnswer_ = [&] { std::filesystem::remove(gone); };
    ChooseBookThroughTheDialog(gone);
    ExpectOneError(CannotOpen(gone, "Нет такого файла или каталога"));
    ExpectTheTaleStillOpen();
    ExpectABookStillOpens();
}

// "Новая БД закладок" makes the user open a book: one that is gone by then is reported,
// the book dialog comes again, and the next book opens against the new database.
TEST_F(HostileFilesTest, ABookGoneWhileANewDatabaseWaitsForItIsReportedAndTheDialogComesAgain) {
    const std::string gone = WriteBook(home_, "gone.txt", NumberedLines(10));
    const std::string next = WriteBook(home_, "next.txt", NumberedLines(3));
    const std::string fresh = home_.Documents() + "/fresh.trdb";
    int bookDialogs = 0;
    OpenFileDialog::SetAnswerer([&](const OpenFileDialog& dialog) -> std::optional<QString> {
        if (&dialog != App->OpenTXTDlg) return QString::fromStdString(fresh);
        // Always a book in the end: the command waits until one is open.
        std::filesystem::remove(gone);
        return QString::fromStdString(++bookDialogs == 1 ? gone : next);
    });
    App->NewDatabase->trigger();
    ExpectOneError(CannotOpen(gone, "Нет такого файла или каталога"));
    EXPECT_EQ(bookDialogs, 2);
    EXPECT_EQ(State().DatabasePath, fresh);
    EXPECT_EQ(State().CurrentBook.FileName, next);
    EXPECT_EQ(PanelText(1), "Строк: 3");
    EXPECT_TRUE(App->Viewer->isEnabled() && App->ScView->isEnabled());
    EXPECT_EQ(ReadFileBytes(fresh).size(), 0u);
}

TEST_F(HostileFilesTest, AnEmptyBookOpensWithNoLines) {
    const std::string empty = home_.File("empty.txt");
    WriteFileText(empty, "");
    ChooseBookThroughTheDialog(empty);
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(State().CurrentBook.FileName, empty);
    EXPECT_EQ(PanelText(1), "Строк: 0");
    EXPECT_EQ(ApplicationTitle(), QStringLiteral("empty"));
    EXPECT_TRUE(App->SBar->isEnabled() && App->MenuBar->isEnabled());
    EXPECT_EQ(ReadFileBytes(databasePath_), databaseBefore_);
    ExpectABookStillOpens();
}

TEST_F(HostileFilesTest, ABinaryFileIsRefusedAndTheBookStays) {
    Bytes binary(64 * 1024);
    std::mt19937 random(7);
    for (uint8_t& byte : binary) byte = static_cast<uint8_t>(random());
    const std::string path = home_.File("program.bin");
    WriteFileBytes(path, binary);
    ChooseBookThroughTheDialog(path);
    ExpectOneError(QStringLiteral("Не удалось прочитать файл «%1»: Это двоичный файл, а не текст; Folivant открывает "
                                  "только книги TXT, RTF, FB2 и EPUB")
                       .arg(QString::fromStdString(path)));
    ExpectTheTaleStillOpen();
}

TEST_F(HostileFilesTest, ABookOf200MegabytesOpens) {
    const std::string path = home_.File("huge.txt");
    {
        std::ofstream out(path, std::ios::binary);
        const std::string line = std::string(98, 'x') + "\n";
        for (int i = 0; i < 2 * 1000 * 1000; ++i) out << line;
    }
    ChooseBookThroughTheDialog(path);
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(State().CurrentBook.FileName, path);
    EXPECT_GE(App->Viewer->LineCount(), 2000000);
    ExpectABookStillOpens();
}

TEST_F(HostileFilesTest, NamesWithQuotesBlanksAndLineBreaksWorkThroughAndThrough) {
    const std::string path = WriteBook(home_, "Он сказал \"да\",  и\nушёл 'прочь'.txt", NumberedLines(20));
    ChooseBookThroughTheDialog(path);
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(App->windowTitle(), QString::fromStdString("[" + path + "] - base"));
    ScrollViewerTo(*App, 9);
    AddBookmark(State(), *App);
    std::vector<std::string> books;
    ListBooks(State(), [&](const std::string& name, const std::string&) { books.push_back(name); });
    EXPECT_EQ(books, (std::vector<std::string>{tale_, path}));
    OpenBook(tale_);
    OpenBook(path);
    EXPECT_EQ(TopLineText(), "Строка 9");
    EXPECT_TRUE(messages_.empty());
}

TEST_F(HostileFilesTest, ANameThatIsNotUtf8OpensByItsBytes) {
    // "Сказка.txt" named in Windows-1251 bytes, as the book shelf passes it on (the shelf's
    // own road for such a name: tests/dialogs/BookPathsTest.cpp).
    const std::string path = home_.File("\xD1\xEA\xE0\xE7\xEA\xE0.txt");
    WriteFileText(path, "Жили-были\n");
    RunHandler([&] { OpenBook(path); });
    EXPECT_TRUE(messages_.empty()) << (messages_.empty() ? "" : messages_[0].text.toStdString());
    EXPECT_EQ(State().CurrentBook.FileName, path);
    EXPECT_EQ(TopLineText(), "Жили-были");
}

TEST_F(HostileFilesTest, ADatabaseThatIsAFolderIsNeverChangedAndWritesSaySo) {
    const std::string folder = home_.File("folder.trdb");
    std::filesystem::create_directory(folder);
    State().DatabasePath = folder;
    ChooseBookThroughTheDialog(tale_);
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(TopLineText(), "Строка 0");
    AddBookmark(State(), *App);
    EXPECT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_.empty() ? QString() : messages_[0].text, QStringLiteral("Сбой записи в файл данных"));
    int listed = 0;
    ListBookmarks(State(), *App->Viewer, [&](int32_t, const std::string&, const std::string&) { ++listed; });
    EXPECT_EQ(listed, 0);
    SaveViewHeader(State(), *App);
    LoadViewHeader(State(), *App);
    EXPECT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// Runs steps in a child process that has no rights beyond a user's (root reads and writes
// any file whatever its mode), and gives what steps returned.
std::string AsAPlainUser(QWidget& mainWindow, const std::function<std::string()>& steps) {
    int channel[2];
    if (pipe(channel) != 0) return "no pipe";
    pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        // The painter's helper threads stay behind in the parent: a hidden window paints
        // nothing, and the steps do not wait for them.
        mainWindow.hide();
        alarm(20);
        const uid_t nobody = 65534;
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(nobody, nobody, nobody) != 0 ||
                               setresuid(nobody, nobody, nobody) != 0))
            _exit(1);
        const std::string result = steps();
        _exit(write(channel[1], result.data(), result.size()) == ssize_t(result.size()) ? 0 : 2);
    }
    close(channel[1]);
    std::string result;
    char buffer[4096];
    for (ssize_t count; (count = read(channel[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<size_t>(count));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? result : "the child failed: " + std::to_string(status);
}

// A database that a plain user may only read, or neither read nor write: the book opens
// without a word, at its bookmark when the database can be read (reading needs no more) and
// at its top when not; adding a bookmark says that it could not be written, and the file
// keeps its bytes and its mode.
TEST_F(HostileFilesTest, ADatabaseWithoutWriteOrReadPermissionKeepsItsBytesAndWritesSaySo) {
    struct Case {
        mode_t mode;
        const char* expected;  // the top line, the messages, the bookmarks listed
    };
    const Case cases[] = {{0444, "Строка 5 | Сбой записи в файл данных; | 5;"},
                          {0000, "Строка 0 | Сбой записи в файл данных; | "}};
    // The folder must let the plain user through to the book and the database.
    std::filesystem::permissions(home_.Path(), std::filesystem::perms::owner_all | std::filesystem::perms::group_exec |
                                                   std::filesystem::perms::others_exec);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(chmod(databasePath_.c_str(), c.mode), 0);
        const std::string outcome = AsAPlainUser(*App, [this] {
            ChooseBookThroughTheDialog(tale_);
            std::string result = TopLineText() + " | ";
            AddBookmark(State(), *App);
            SaveViewHeader(State(), *App);
            LoadViewHeader(State(), *App);
            for (const RecordedMessage& m : messages_) result += m.text.toStdString() + ";";
            result += " | ";
            ListBookmarks(State(), *App->Viewer, [&](int32_t line, const std::string&, const std::string&) {
                result += std::to_string(line) + ";";
            });
            return result;
        });
        EXPECT_EQ(outcome, c.expected);
        struct stat status {};
        ASSERT_EQ(stat(databasePath_.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, c.mode);
        EXPECT_EQ(ReadFileBytes(databasePath_), databaseBefore_);
    }
}

}  // namespace
