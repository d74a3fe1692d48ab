// The entries from Qt that are not commands (the windows' show and close events, the start-up
// timer, the viewer's resize and its settle timer) run behind the command boundary: an
// exception that leaves one is shown as the application's error report, and the program goes
// on (a book opens through «Новая книга» afterwards).

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "DialogTestFixture.h"
#include "LargeBlockRefusal.h"
#include "text/PathText.h"
#include "ui/OpenFileDialog.h"

namespace {

using dialog_test::DialogTest;

const char kDeviceFailure[] = "Сбой устройства";
const char kNoMemory[] = "Недостаточно памяти для этого действия.";

class EventBoundaryTest;

struct EventCase {
    const char* name;
    void (EventBoundaryTest::*provoke)();  // makes the event's handler fail
    const char* report;                    // empty: the row sets expectedReport_
};

class EventBoundaryTest : public DialogTest, public ::testing::WithParamInterface<EventCase> {
public:
    void MainWindowFirstShown() {
        DropProgram();
        EveryFileOperationThrows();  // the first showing reads the database's header
        BuildProgram();
        ShowMainWindow();
    }
    void MainWindowClosed() {
        EveryFileOperationThrows();  // closing writes the header
        App->close();
        QApplication::processEvents();
    }
    void BookmarksDialogShown() {
        OpenLinesBook(3);
        EveryFileOperationThrows();  // its showing lists the bookmarks
        ExpectShownOnAndClose(ManageBRMK);
        App->Bookmarks->trigger();
        EXPECT_TRUE(shownModal_);
    }
    void BookShelfShown() {
        EveryFileOperationThrows();  // its showing lists the books
        ExpectShownOnAndClose(BookSh);
        App->AllMyBooks->trigger();
        EXPECT_TRUE(shownModal_);
    }
    void StartupTimerFired() {
        // The book named on the command line opens by the start-up timer, once the window
        // shows; it has gone by then.
        const std::string book = WriteBook(home_, "повесть.txt", {"Её уже нет"});
        DropProgram();
        platform::SetCommandLine({"/usr/bin/folivant", book});
        BuildProgram();
        std::filesystem::remove(book);
        ShowMainWindow();
        QApplication::processEvents();
        expectedReport_ = "Не удалось открыть файл «" + book + "»: Нет такого файла или каталога";
    }
    void ViewerResized() {
        // Laid out again at once (a book of fewer than 500,000 characters), its line table
        // needs blocks of over 128 KB.
        OpenLinesBook(70000);
        RefuseBlocksFrom(std::size_t{128} << 10);
        App->resize(App->width() - 200, App->height());
        QApplication::processEvents();
        RefuseBlocksFrom(0);
    }
    void ViewerSettled() {
        // A big book is laid out again by the viewer's timer, once the width has settled.
        OpenLinesBook(400000);
        App->resize(App->width() - 200, App->height());
        RefuseBlocksFrom(std::size_t{1} << 20);
        QTest::qWait(400);
        RefuseBlocksFrom(0);
    }

protected:
    ~EventBoundaryTest() override {
        RefuseBlocksFrom(0);
        OpenFileDialog::SetAnswerer({});
    }

    // Every open, read and write of a file through the program's file type throws.
    static void EveryFileOperationThrows() {
        platform::File::SetFaultHook(
            [](platform::FileOperation, const std::string&) -> bool { throw std::runtime_error(kDeviceFailure); });
    }

    // What the error reports said: the texts, with the caption and the icon checked here.
    std::vector<std::string> Reports() const {
        std::vector<std::string> texts;
        for (const RecordedMessage& message : messages_) {
            EXPECT_EQ(message.caption, ApplicationTitle());
            EXPECT_EQ(message.icon, MessageIcon::Error);
            texts.push_back(message.text.toStdString());
        }
        return texts;
    }

    // The program goes on: «Новая книга» opens a book, which shows its first line on top.
    void ExpectABookStillOpens() {
        messages_.clear();
        const std::string book = WriteBook(home_, "дальше.txt", {"Дальше читается", "вторая строка"});
        OpenFileDialog::SetAnswerer([&](const OpenFileDialog&) { return std::optional<QString>(PathText(book)); });
        App->OpenTextFile->trigger();
        EXPECT_TRUE(messages_.empty());
        EXPECT_EQ(TopLineText(), "Дальше читается");
    }

    // The failure stays inside the dialog's show event: the dialog's own loop runs on, with
    // the dialog up and modal, until it is closed here.
    void ExpectShownOnAndClose(QDialog* dialog) {
        QTimer::singleShot(0, dialog, [this, dialog] {
            shownModal_ = QApplication::activeModalWidget() == dialog;
            dialog->close();
        });
    }
    bool shownModal_ = false;
    std::string expectedReport_;

    // A book of lines "Стр".
    void OpenLinesBook(int lines) { OpenBook(WriteBook(home_, "строки.txt", std::vector<std::string>(lines, "Стр"))); }
};

TEST_P(EventBoundaryTest, TheFailureIsReportedAndTheProgramGoesOn) {
    (this->*GetParam().provoke)();
    platform::File::SetFaultHook({});
    const std::string report = *GetParam().report ? GetParam().report : expectedReport_;
    EXPECT_EQ(Reports(), std::vector<std::string>{report});
    if (!App->isVisible()) ShowMainWindow();
    ExpectABookStillOpens();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(EveryEvent, EventBoundaryTest, ::testing::Values(
    EventCase{"MainWindowFirstShown", &EventBoundaryTest::MainWindowFirstShown, kDeviceFailure},
    EventCase{"MainWindowClosed", &EventBoundaryTest::MainWindowClosed, kDeviceFailure},
    EventCase{"BookmarksDialogShown", &EventBoundaryTest::BookmarksDialogShown, kDeviceFailure},
    EventCase{"BookShelfShown", &EventBoundaryTest::BookShelfShown, kDeviceFailure},
    EventCase{"StartupTimerFired", &EventBoundaryTest::StartupTimerFired, ""},
    EventCase{"ViewerResized", &EventBoundaryTest::ViewerResized, kNoMemory},
    EventCase{"ViewerSettled", &EventBoundaryTest::ViewerSettled, kNoMemory}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
