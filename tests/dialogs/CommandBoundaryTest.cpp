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
#include "core/window/Navigation.h"
#include "ui/OpenFileDialog.h"

namespace dialog_test {
namespace {

// What a command's failure is prepared with: the books, the database, the answers of the
// open-file dialogs and a process that holds the database.
struct Scene {
    std::string book, other, gone, database, folder;
    std::vector<std::string> answers;
    std::unique_ptr<HeldByAnotherProcess> holder;
    void HoldDatabase() { holder = std::make_unique<HeldByAnotherProcess>(database); }
};

struct FailingCommand {
    const char* name;
    std::function<void(Scene&)> run;  // prepares the failure and runs the command
    // Caption, text and icon of each box shown, in order.
    std::function<std::vector<RecordedMessage>(const Scene&)> expected;
};

// The commands that show a dialog modally return once it is closed.
void CloseTheDialogOnceShown() {
    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
    });
}

void PrintTo(const FailingCommand& command, std::ostream* out) { *out << command.name; }

RecordedMessage ErrorReport(const QString& caption, const QString& text) { return {text, caption, MessageIcon::Error}; }
RecordedMessage DataError(const char* text) {
    return {QString::fromUtf8(text), QStringLiteral("Ошибка :"), MessageIcon::Warning};
}
QString CannotOpen(const std::string& path) {
    return QStringLiteral("Не удалось открыть файл «%1»: Нет такого файла или каталога")
        .arg(QString::fromStdString(path));
}

const FailingCommand kFailingCommands[] = {
    {"OpenABookThatHasGone",
     [](Scene& s) {
         s.answers = {s.gone};
         App->OpenTextFile->trigger();
     },
     [](const Scene& s) { return std::vector{ErrorReport(QStringLiteral("war"), CannotOpen(s.gone))}; }},
    {"NewDatabaseWhoseFirstBookHasGone",
     [](Scene& s) {
         s.answers = {s.folder + "new.trdb", s.gone, s.other};
         App->NewDatabase->trigger();
     },
     [](const Scene& s) { return std::vector{ErrorReport(QStringLiteral("war"), CannotOpen(s.gone))}; }},
    {"OpenADatabaseHeldByAnotherProcess",
     [](Scene& s) {
         const std::string held = s.folder + "held.trdb";
         WriteFileBytes(held, DatabaseBytes({}));
         HeldByAnotherProcess holder(held);
         s.answers = {held};
         App->OpenDatabase->trigger();
     },
     [](const Scene&) { return std::vector<RecordedMessage>{}; }},
    {"BookmarksWhileTheDatabaseIsHeld",
     [](Scene& s) {
         s.HoldDatabase();
         CloseTheDialogOnceShown();
         App->Bookmarks->trigger();
     },
     [](const Scene&) { return std::vector<RecordedMessage>{}; }},
    {"CreateWhileTheDatabaseIsHeld",
     [](Scene& s) {
         ManageBRMK->show();
         s.HoldDatabase();
         ManageBRMK->NewBMK->click();
     },
     [](const Scene&) { return std::vector{DataError("Сбой записи в файл данных")}; }},
    {"DeleteWhileTheDatabaseIsHeld",
     [](Scene& s) {
         ManageBRMK->show();
         ManageBRMK->Currents->setCurrentRow(0);
         s.HoldDatabase();
         ManageBRMK->DelBMK->click();
     },
     [](const Scene&) { return std::vector{DataError("Сбой записи в файл данных")}; }},
    {"ReplaceWhileTheDatabaseIsHeld",
     [](Scene& s) {
         ManageBRMK->show();
         ManageBRMK->Currents->setCurrentRow(0);
         s.HoldDatabase();
         ManageBRMK->SaveAs->click();
     },
     [](const Scene&) { return std::vector{DataError("Сбой записи в файл данных")}; }},
    {"BookShelfWhileTheDatabaseIsHeld",
     [](Scene& s) {
         s.HoldDatabase();
         CloseTheDialogOnceShown();
         App->AllMyBooks->trigger();
     },
     [](const Scene&) { return std::vector<RecordedMessage>{}; }},
    {"BookShelfOpensABookThatHasGone",
     [](Scene& s) {
         WriteFileBytes(s.database, DatabaseBytes({{s.gone, 1, 3}}));
         BookSh->show();
         BookSh->BooksAre->setCurrentRow(0);
         BookSh->YesLoad->click();
     },
     [](const Scene& s) { return std::vector{ErrorReport(QStringLiteral("war"), CannotOpen(s.gone))}; }},
    {"BookShelfDoubleClickOpensABookThatHasGone",
     [](Scene& s) {
         WriteFileBytes(s.database, DatabaseBytes({{s.gone, 1, 3}}));
         BookSh->show();
         DoubleClick(*BookSh->BooksAre, 0);
     },
     [](const Scene& s) { return std::vector{ErrorReport(QStringLiteral("war"), CannotOpen(s.gone))}; }},
};

class CommandBoundaryTest : public DialogTest, public ::testing::WithParamInterface<FailingCommand> {
protected:
    CommandBoundaryTest() {
        scene_.book = WriteNumberedBook("war.txt", 100);
        scene_.other = WriteNumberedBook("peace.txt", 20);
        scene_.gone = home_.File("gone.txt");
        scene_.database = databasePath_;
        scene_.folder = home_.File("");
        WriteDatabase({{scene_.book, 1, 5}});
        OpenBook(scene_.book);
        OpenFileDialog::SetAnswerer([this](const OpenFileDialog&) -> std::optional<QString> {
            if (scene_.answers.empty()) return std::nullopt;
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
    ManageBRMK->close();
    BookSh->close();
    scene_.holder.reset();

    const std::vector<RecordedMessage> expected = GetParam().expected(scene_);
    ASSERT_EQ(messages_.size(), expected.size()) << (messages_.empty() ? "" : messages_[0].text.toStdString());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(messages_[i].caption.toStdString(), expected[i].caption.toStdString()) << i;
        EXPECT_EQ(messages_[i].text.toStdString(), expected[i].text.toStdString()) << i;
        EXPECT_EQ(messages_[i].icon, expected[i].icon) << i;
    }

    // The next command works as ever.
    messages_.clear();
    scene_.answers = {scene_.other};
    App->OpenTextFile->trigger();
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(CurrentBook.FileName, scene_.other);
    EXPECT_EQ(TopLineText(), "Строка 0");
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandBoundaryTest, ::testing::ValuesIn(kFailingCommands),
                         [](const ::testing::TestParamInfo<FailingCommand>& info) { return info.param.name; });

}  // namespace
}  // namespace dialog_test
