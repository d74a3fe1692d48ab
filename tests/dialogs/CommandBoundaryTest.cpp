// Every command and dialog button whose handler can fail, run as the user runs it: the
// command's action triggered, the dialog's button clicked. The failure is reported in the
// slot (no exception comes out of trigger() or click()), with its text, caption and icon,
// and the program goes on: the next command works.

#include <QApplication>
#include <QListWidget>
#include <QTimer>
#include <QPushButton>
#include <functional>

#include "DialogTestFixture.h"
#include "HeldByAnotherProcess.h"
#include "logic/reading/Navigation.h"
#include "ui/OpenFileDialog.h"

namespace dialog_test {
namespace {

// What a command's failure is prepared with: the program's windows, the books, the
// database, the answers of the open-file dialogs and a process that holds the database.
struct Scene {
    TApp* App = nullptr;
    TManageBRMK* ManageBRMK = nullptr;
    TBookSh* BookSh = nullptr;
    // gone is a path at which no file is made. folder is joined directly with file names, so it
    // has to end in a separator.
    std::string book, other, gone, database, folder;
    // Used up from the front, one for each open-file dialog; an empty list answers as a cancelled
    // dialog.
    std::vector<std::string> answers;
    // The database stays held until this is reset, which the test does once the command has run.
    std::unique_ptr<HeldByAnotherProcess> holder;
    void HoldDatabase() { holder = std::make_unique<HeldByAnotherProcess>(database); }
};

// One row of the table. The expected boxes come from a function because their texts contain paths
// that are known only when the scene has been set up.
struct FailingCommand {
    const char* name;
    std::function<void(Scene&)> run;  // prepares the failure and runs the command
    // Caption, text and icon of each box shown, in order.
    std::function<std::vector<RecordedMessage>(const Scene&)> expected;
};

void PrintTo(const FailingCommand& command, std::ostream* out) { *out << command.name; }

// RecordedMessage takes the text first and the caption second, the reverse of the parameters here.
RecordedMessage ErrorReport(const QString& caption, const QString& text) { return {text, caption, MessageIcon::Error}; }
// Database failures come as warnings under a fixed caption, unlike the error boxes above.
RecordedMessage DataError(const char* text) {
    return {QString::fromUtf8(text), QStringLiteral("Ошибка :"), MessageIcon::Warning};
}
// The reason at the end is the system's text for a missing file, so it is expected in Russian.
QString CannotOpen(const std::string& path) {
    return QStringLiteral("Не удалось открыть файл «%1»: Нет такого файла или каталога")
        .arg(QString::fromStdString(path));
}

// The rows fall into three groups. A missing book gives an error box captioned "war", after the
// book that is open; a failed write to a held database gives a warning; opening or listing a held
// database shows no box at all, which the empty vectors state.
const FailingCommand kFailingCommands[] = {
    {"OpenABookThatHasGone",
     [](Scene& s) {
         s.answers = {s.gone};
         s.App->OpenTextFile->trigger();
     },
     [](const Scene& s) { return std::vector{ErrorReport(QStringLiteral("war"), CannotOpen(s.gone))}; }},
    {"NewDatabaseWhoseFirstBookHasGone",
     [](Scene& s) {
         // Answers in the order of the dialogs: the new database, then its first book. Answers
         // left over are replaced when the test sets its own.
         s.answers = {s.folder + "new.trdb", s.gone, s.other};
         s.App->NewDatabase->trigger();
     },
     [](const Scene& s) { return std::vector{ErrorReport(QStringLiteral("war"), CannotOpen(s.gone))}; }},
    {"OpenADatabaseHeldByAnotherProcess",
     [](Scene& s) {
         const std::string held = s.folder + "held.trdb";
         WriteFileBytes(held, DatabaseBytes({}));
         // A local holder on a separate file: it is released when the row's function returns, and
         // the database in use stays free.
         HeldByAnotherProcess holder(held);
         s.answers = {held};
         s.App->OpenDatabase->trigger();
     },
     [](const Scene&) { return std::vector<RecordedMessage>{}; }},
    {"BookmarksWhileTheDatabaseIsHeld",
     [](Scene& s) {
         s.HoldDatabase();
         // Arranged before the trigger, because the dialog opens while the trigger is still
         // running.
         CloseTheDialogOnceShown();
         s.App->Bookmarks->trigger();
     },
     [](const Scene&) { return std::vector<RecordedMessage>{}; }},
    {"CreateWhileTheDatabaseIsHeld",
     [](Scene& s) {
         // Shown before the database is held, so that filling the list succeeds and just the write
         // fails.
         s.ManageBRMK->show();
         s.HoldDatabase();
         s.ManageBRMK->NewBMK->click();
     },
     [](const Scene&) { return std::vector{DataError("Сбой записи в файл данных")}; }},
    {"DeleteWhileTheDatabaseIsHeld",
     [](Scene& s) {
         s.ManageBRMK->show();
         // Delete does nothing without a selection; the row has to be chosen while the list can
         // still be read.
         s.ManageBRMK->Currents->setCurrentRow(0);
         s.HoldDatabase();
         s.ManageBRMK->DelBMK->click();
     },
     [](const Scene&) { return std::vector{DataError("Сбой записи в файл данных")}; }},
    {"ReplaceWhileTheDatabaseIsHeld",
     [](Scene& s) {
         s.ManageBRMK->show();
         s.ManageBRMK->Currents->setCurrentRow(0);
         s.HoldDatabase();
         s.ManageBRMK->SaveAs->click();
     },
     [](const Scene&) { return std::vector{DataError("Сбой записи в файл данных")}; }},
    {"BookShelfWhileTheDatabaseIsHeld",
     [](Scene& s) {
         s.HoldDatabase();
         CloseTheDialogOnceShown();
         s.App->AllMyBooks->trigger();
     },
     [](const Scene&) { return std::vector<RecordedMessage>{}; }},
    {"BookShelfOpensABookThatHasGone",
     [](Scene& s) {
         // The missing book becomes the sole record and therefore row 0. It is written before
         // show(), which reads the file.
         WriteFileBytes(s.database, DatabaseBytes({{s.gone, 1, 3}}));
         s.BookSh->show();
         s.BookSh->BooksAre->setCurrentRow(0);
         s.BookSh->YesLoad->click();
     },
     [](const Scene& s) { return std::vector{ErrorReport(QStringLiteral("war"), CannotOpen(s.gone))}; }},
    {"BookShelfDoubleClickOpensABookThatHasGone",
     [](Scene& s) {
         WriteFileBytes(s.database, DatabaseBytes({{s.gone, 1, 3}}));
         s.BookSh->show();
         DoubleClick(*s.BookSh->BooksAre, 0);
     },
     [](const Scene& s) { return std::vector{ErrorReport(QStringLiteral("war"), CannotOpen(s.gone))}; }},
};

// Copies the fixture's windows and paths into scene_, since the rows are plain lambdas without
// access to the fixture.
class CommandBoundaryTest : public DialogTest, public ::testing::WithParamInterface<FailingCommand> {
protected:
    CommandBoundaryTest() {
        scene_.App = App;
        scene_.ManageBRMK = ManageBRMK;
        scene_.BookSh = BookSh;
        scene_.book = WriteNumberedBook("war.txt", 100);
        scene_.other = WriteNumberedBook("peace.txt", 20);
        scene_.gone = home_.File("gone.txt");
        scene_.database = databasePath_;
        scene_.folder = home_.File("");
        // Written before the book is opened; this live bookmark is the row 0 that the Delete and
        // Replace rows select.
        WriteDatabase({{scene_.book, 1, 5}});
        OpenBook(scene_.book);
        // Reads scene_.answers at each call, so a row can set them just before its command.
        OpenFileDialog::SetAnswerer([this](const OpenFileDialog&) -> std::optional<QString> {
            if (scene_.answers.empty()) return std::nullopt;
            // Copied out before the erase, which destroys the element that front() refers to.
            const QString answer = QString::fromStdString(scene_.answers.front());
            scene_.answers.erase(scene_.answers.begin());
            return answer;
        });
    }
    ~CommandBoundaryTest() override { OpenFileDialog::SetAnswerer({}); }

    Scene scene_;
};

TEST_P(CommandBoundaryTest, TheFailureIsReportedInTheSlotAndTheProgramGoesOn) {
    EXPECT_NO_THROW(GetParam().run(scene_));
    // Some rows leave a dialog open; both are closed, and the database is released, so that the
    // next command starts undisturbed.
    ManageBRMK->close();
    BookSh->close();
    scene_.holder.reset();

    const std::vector<RecordedMessage> expected = GetParam().expected(scene_);
    // Ends the test on a wrong count, since the loop below indexes both lists; the first box's
    // text is printed to show what came instead.
    ASSERT_EQ(messages_.size(), expected.size()) << (messages_.empty() ? "" : messages_[0].text.toStdString());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(messages_[i].caption.toStdString(), expected[i].caption.toStdString()) << i;
        EXPECT_EQ(messages_[i].text.toStdString(), expected[i].text.toStdString()) << i;
        EXPECT_EQ(messages_[i].icon, expected[i].icon) << i;
    }

    // The next command works as ever.
    messages_.clear();
    // Replaces whatever answers the row left, so the next dialog surely gets this book.
    scene_.answers = {scene_.other};
    App->OpenTextFile->trigger();
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(State().CurrentBook.FileName, scene_.other);
    // No record names this book, so it opens at its first line.
    EXPECT_EQ(TopLineText(), "Строка 0");
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandBoundaryTest, ::testing::ValuesIn(kFailingCommands),
                         [](const ::testing::TestParamInfo<FailingCommand>& info) { return info.param.name; });

}  // namespace
}  // namespace dialog_test
