// Opening a book: resuming at the database's first live bookmark, the caption, the title,
// the panels, the commands, and what a failed load leaves on the screen.

#include <QAction>
#include <QMenuBar>
#include <QToolBar>
#include <filesystem>

#include "AppFixture.h"
#include "TrdbBytes.h"
#include "logic/reading/BookOpening.h"
#include "core/Miscella.h"
#include "logic/reading/Navigation.h"
#include "logic/bookmarks/BookmarkOperations.h"
#include "logic/ReaderState.h"
#include "ui/OpenFileDialog.h"
#include "ui/PositionScrollBar.h"

namespace {

// Opens books through the main window and checks the reader state, viewer, scroll bar, panels and
// titles it leaves. A test first writes the text file and a bookmark database built byte by byte,
// since the record is looked up during the opening itself, and then calls OpenBook or triggers the
// open command. A book that cannot be loaded leaves OpenBook as a BookLoadError, while a database
// that cannot be read ends up in messages_ and the book still opens. The helper below probes that
// a database can be opened for reading and writing again after the opening.
bool CanOpenExclusively(const std::string& path) {
    platform::File file;
    return file.OpenExisting(path, platform::FileAccess::ReadWrite);
}

// Its book has 100 lines numbered from zero, "Строка 0" to "Строка 99", so the text at the top of
// the viewer tells directly which line the opening resumed at.
class BookOpeningTest : public AppFixture {
protected:
    // home_ belongs to the base class and therefore exists before bookPath_ is initialised from
    // it.
    BookOpeningTest() : bookPath_(WriteBook(home_, "Книга.txt", NumberedLines(100))) {}

    // The commands that need a book: disabled until the first successful opening, enabled after
    // it, even when the book is empty.
    std::vector<QAction*> SixBookCommands() const {
        return {App->NewBkColor, App->FindWords, App->FontOptions, App->GrowFont, App->ShrinkFont, App->Bookmarks};
    }
    // The controls disabled while a book loads. After a failed first load they do not share one
    // state, so that test checks them one by one.
    std::vector<QWidget*> LockedControls() const { return {App->Viewer, App->ScView, App->SBar, App->MenuBar}; }

    std::string bookPath_;
};

TEST_F(BookOpeningTest, WithoutDatabaseCreatesAnEmptyOneAndOpensAtTheTop) {
    ASSERT_FALSE(std::filesystem::exists(State().DatabasePath));

    OpenBook(bookPath_);

    // The lookup creates the file but writes nothing into it, not even a header.
    EXPECT_TRUE(ReadFileBytes(State().DatabasePath).empty());
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(TopLineText(), "Строка 0");
    EXPECT_EQ(App->ScView->Position(), 0);
    EXPECT_EQ(App->ScView->minimum(), 0);
    // The scroll bar counts lines from zero, so 100 lines give the maximum 99.
    EXPECT_EQ(App->ScView->maximum(), 99);
    EXPECT_EQ(State().CurrentBook.FileName, bookPath_);
    EXPECT_EQ(State().CurrentBook.Line, 0);
    EXPECT_EQ(State().CurrentBook.InUse, 1);
    EXPECT_EQ(PanelText(0), "0%");
    EXPECT_EQ(PanelText(1), "Строк: 100");
}

TEST_F(BookOpeningTest, ResumesAtTheFirstCompleteLiveRecordWithExactlyTheSameName) {
    std::string otherCase = bookPath_;
    otherCase.replace(otherCase.find(".txt"), 4, ".TXT");
    struct Case {
        const char* what;
        std::vector<std::vector<uint8_t>> records;
        int32_t line;   // State().CurrentBook.Line
        uint8_t inUse;  // State().CurrentBook.InUse
        int position;   // ScView.Position and the viewer's top line
        const char* percent;
    };
    const std::vector<uint8_t> cutRecord = [&] {
        std::vector<uint8_t> record = RecordByHand(bookPath_, 1, 30);
        record.pop_back();
        return record;
    }();
    const Case cases[] = {
        {"free 50, live 80, live 10",
         {RecordByHand(bookPath_, 0, 50), RecordByHand(bookPath_, 7, 80), RecordByHand(bookPath_, 1, 10)},
         80,
         7,
         80,
         "80%"},
        {"another book's record first",
         {RecordByHand(home_.File("Другая.txt"), 1, 5), RecordByHand(bookPath_, 1, 12)},
         12,
         1,
         12,
         "12%"},
        {"only the letter case differs", {RecordByHand(otherCase, 1, 30)}, 0, 1, 0, "0%"},
        {"a line beyond the end", {RecordByHand(bookPath_, 1, 500)}, 500, 1, 99, "100%"},
        {"a negative line", {RecordByHand(bookPath_, 1, -5)}, -5, 1, 0, "0%"},
        {"a cut record at the end", {RecordByHand(bookPath_, 0, 40), cutRecord}, 0, 1, 0, "0%"},
        {"a header without records", {}, 0, 1, 0, "0%"},
    };
    // The cases share one window, so each opening must also replace the position left by the case
    // before, for example 12 by 0 when the letter case differs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = EmptyHeaderBytes();
        for (const auto& record : c.records) Append(bytes, record);
        WriteFileBytes(State().DatabasePath, bytes);

        OpenBook(bookPath_);

        EXPECT_EQ(State().CurrentBook.Line, c.line);
        // The in-use byte is carried over unchanged: 7 counts as live and stays 7 instead of
        // becoming 1.
        EXPECT_EQ(State().CurrentBook.InUse, c.inUse);
        EXPECT_EQ(App->ScView->Position(), c.position);
        EXPECT_EQ(App->Viewer->TopLine(), c.position);
        EXPECT_EQ(TopLineText(), "Строка " + std::to_string(c.position));
        EXPECT_EQ(PanelText(0), c.percent);
        EXPECT_EQ(ReadFileBytes(State().DatabasePath), bytes) << "opening a book never writes the database";
        EXPECT_TRUE(CanOpenExclusively(State().DatabasePath));
    }
    EXPECT_TRUE(messages_.empty());
}

TEST_F(BookOpeningTest, ShortDatabaseHoldsNoRecords) {
    // Fifty bytes cannot hold a 228-byte record. The book opens at the top, and the short file is
    // not reported as an error.
    WriteFileBytes(State().DatabasePath, std::vector<uint8_t>(50, 0));
    OpenBook(bookPath_);
    EXPECT_EQ(State().CurrentBook.Line, 0);
    EXPECT_EQ(TopLineText(), "Строка 0");
    EXPECT_TRUE(messages_.empty());
}

TEST_F(BookOpeningTest, SetsCaptionTitlePanelsAndEnablesTheBookCommands) {
    // The folder must exist beforehand, because opening a book creates a missing database but not
    // the folder around it.
    std::filesystem::create_directories(home_.File("Мои документы"));
    State().DatabasePath = home_.File("Мои документы/ivan.trdb");
    for (QAction* command : SixBookCommands()) ASSERT_FALSE(command->isEnabled()) << command->text().toStdString();
    // Kept for comparison: the opening fills panels 0 and 1 and must leave panel 2 alone.
    const std::string panel2 = PanelText(2);

    OpenBook(bookPath_);

    // The caption joins the book's full path with the database's name without folder and
    // extension: "Мои документы/ivan.trdb" gives "ivan".
    EXPECT_EQ(App->windowTitle().toStdString(), "[" + bookPath_ + "] - ivan");
    EXPECT_EQ(ApplicationTitle(), QStringLiteral("Книга"));
    EXPECT_EQ(App->windowIconText(), QStringLiteral("Книга"));
    EXPECT_EQ(PanelText(0), "0%");
    EXPECT_EQ(PanelText(1), "Строк: 100");
    EXPECT_EQ(PanelText(2), panel2);
    for (QAction* command : SixBookCommands()) EXPECT_TRUE(command->isEnabled()) << command->text().toStdString();
    for (QWidget* control : LockedControls()) EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
}

TEST_F(BookOpeningTest, ShowsTheLoadingStateBeforeTheDatabaseIsOpened) {
    bool sawDatabaseOpen = false;
    // The hook serves as a probe in the middle of the opening: returning false lets the operation
    // go on. The flag limits the checks to the first opening of the database, so a later one, when
    // the controls may be enabled again, would not fail them.
    platform::File::SetFaultHook([&](platform::FileOperation operation, const std::string& path) {
        if (operation == platform::FileOperation::Open && path == State().DatabasePath && !sawDatabaseOpen) {
            sawDatabaseOpen = true;
            EXPECT_EQ(ApplicationTitle(), QStringLiteral("Загрузка..."));
            for (QWidget* control : LockedControls()) EXPECT_FALSE(control->isEnabled());
        }
        return false;
    });
    OpenBook(bookPath_);
    // Without this the test would pass even if the hook had never seen the database.
    EXPECT_TRUE(sawDatabaseOpen);
}

TEST_F(BookOpeningTest, LongPathIsCutForTheBookButShownWholeInTheCaption) {
    // The path grows by segments of 60 letters, since a single file name may not exceed 255 bytes
    // on Linux.
    std::string folder = home_.Path();
    while (folder.size() < 280) folder += "/" + std::string(60, 'd');
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/book.txt";
    WriteFileText(path, "Первая\nВторая\nТретья\nЧетвёртая\nПятая\nШестая\nСедьмая\n");
    ASSERT_GT(path.size(), 300u);
    // A book's name is held in at most 222 bytes. The record must carry the same cut name, or the
    // lookup would not find it.
    const std::string cut = path.substr(0, 222);
    std::vector<uint8_t> bytes = EmptyHeaderBytes();
    Append(bytes, RecordByHand(cut, 1, 5));
    WriteFileBytes(State().DatabasePath, bytes);

    OpenBook(path);

    EXPECT_EQ(State().CurrentBook.FileName, cut);
    EXPECT_EQ(State().CurrentBook.Line, 5);
    EXPECT_EQ(TopLineText(), "Шестая");
    EXPECT_EQ(App->windowTitle().toStdString(), "[" + path + "] - base");
    // The cut falls inside the folder part, before "book.txt", so the title is what remains of the
    // last segment rather than "book".
    EXPECT_EQ(ApplicationTitle().toStdString(), cut.substr(cut.rfind('/') + 1));
}

// A book copied from a Windows disk: its name is Windows-1251 bytes, not UTF-8. The cut to
// 222 bytes falls between "е" and "ё", which look like the start of a UTF-8 sequence.
TEST_F(BookOpeningTest, NameInWindows1251OpensResumesAndIsBookmarkedByItsExactBytes) {
    const std::string folder = home_.Path() + "/";
    // The filler below is 221 minus this length, which must stay above zero.
    ASSERT_LT(folder.size(), 200u);
    // The filler ends the path's first 221 bytes. With a folder of 30 bytes it is 191 bytes long,
    // \xE5 becomes byte 222 and \xB8 byte 223, so the cut keeps the first and drops the second.
    const std::string name = std::string(221 - folder.size(), '\xEA') + "\xE5\xB8\xEA\xE0.txt";
    const std::string path = folder + name;
    WriteFileText(path, "Первая\nВторая\nТретья\nЧетвёртая\nПятая\nШестая\nСедьмая\n");
    const std::string cut = path.substr(0, 222);
    std::vector<uint8_t> bytes = EmptyHeaderBytes();
    Append(bytes, RecordByHand(cut, 1, 5));
    WriteFileBytes(State().DatabasePath, bytes);

    OpenBook(path);

    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(TopLineText(), "Шестая");
    EXPECT_EQ(State().CurrentBook.FileName, cut);
    // fromStdString decodes UTF-8 and puts replacement characters for the bytes it cannot read.
    // That affects the display only; the bookmark is still matched by the raw bytes.
    EXPECT_EQ(App->windowTitle(), "[" + QString::fromStdString(path) + "] - base");
    EXPECT_TRUE(App->windowTitle().contains(QChar::ReplacementCharacter));

    ScrollViewerTo(*App, 2);
    AddBookmark(State(), *App);

    const std::vector<uint8_t> written = ReadFileBytes(State().DatabasePath);
    // The new bookmark adds exactly one record at the end, with the name in its original bytes and
    // the line scrolled to, 2.
    ASSERT_EQ(written.size(), bytes.size() + 228);
    EXPECT_EQ(std::vector<uint8_t>(written.end() - 228, written.end()), RecordByHand(cut, 1, 2));
}

TEST_F(BookOpeningTest, MissingBookWithANameThatIsNotUtf8IsReportedWithItsNameAsFarAsItReads) {
    const std::string missing = home_.File("\xEA\xED\xE8\xE3\xE0.txt");

    // Caught by hand rather than with EXPECT_THROW, because the text of the message is checked
    // too.
    try {
        OpenBook(missing);
        ADD_FAILURE() << "a missing book must raise an error";
    } catch (const BookLoadError& error) {
        EXPECT_EQ(QString::fromStdString(error.what()),
                  "Не удалось открыть файл «" + QString::fromStdString(home_.Path()) +
                      "/\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD.txt»: Нет такого файла или каталога");
    }
}

TEST_F(BookOpeningTest, EmptyBookOpensWithNoLines) {
    const std::string empty = home_.File("empty.txt");
    WriteFileText(empty, "");

    OpenBook(empty);

    EXPECT_EQ(App->Viewer->LineCount(), 0);
    EXPECT_EQ(App->ScView->minimum(), 0);
    // The last line's index would be -1 here; the maximum stays at 0, and the percentage is "0%"
    // instead of a division by zero.
    EXPECT_EQ(App->ScView->maximum(), 0);
    EXPECT_EQ(App->ScView->Position(), 0);
    EXPECT_EQ(PanelText(0), "0%");
    EXPECT_EQ(PanelText(1), "Строк: 0");
    EXPECT_EQ(ApplicationTitle(), QStringLiteral("empty"));
    for (QAction* command : SixBookCommands()) EXPECT_TRUE(command->isEnabled());
    EXPECT_TRUE(messages_.empty());
}

TEST_F(BookOpeningTest, FailedLoadLeavesTheOpenBookAsItWas) {
    std::vector<uint8_t> bytes = EmptyHeaderBytes();
    Append(bytes, RecordByHand(bookPath_, 1, 80));
    WriteFileBytes(State().DatabasePath, bytes);
    OpenBook(bookPath_);
    const QString caption = App->windowTitle();
    // A copy, because State().CurrentBook is the very object the failed load might change.
    const trdb::BookRecord book = State().CurrentBook;
    const std::string missing = home_.File("Пропавшая книга.txt");

    try {
        OpenBook(missing);
        ADD_FAILURE() << "a missing book must raise an error";
    } catch (const BookLoadError& error) {
        EXPECT_NE(std::string(error.what()).find(missing), std::string::npos) << error.what();
    }

    EXPECT_EQ(TopLineText(), "Строка 80");
    EXPECT_EQ(App->Viewer->LineCount(), 100);
    EXPECT_EQ(App->ScView->Position(), 80);
    EXPECT_EQ(App->ScView->maximum(), 99);
    EXPECT_EQ(App->windowTitle(), caption);
    EXPECT_EQ(State().CurrentBook.FileName, book.FileName);
    EXPECT_EQ(State().CurrentBook.Line, book.Line);
    EXPECT_EQ(PanelText(0), "80%");
    EXPECT_EQ(PanelText(1), "Строк: 100");
    // The loading title must not remain after the failure.
    EXPECT_EQ(ApplicationTitle(), QStringLiteral("Книга"));
    for (QWidget* control : LockedControls()) EXPECT_TRUE(control->isEnabled());
    EXPECT_TRUE(CanOpenExclusively(State().DatabasePath));
}

TEST_F(BookOpeningTest, FailedFirstLoadKeepsTheWindowAsAtStart) {
    const QString caption = App->windowTitle();

    EXPECT_THROW(OpenBook(home_.File("нет.txt")), BookLoadError);

    EXPECT_EQ(ApplicationTitle(), QStringLiteral("Просмотр"));
    EXPECT_EQ(App->windowTitle(), caption);
    // The name the state holds before a first book is opened.
    EXPECT_EQ(State().CurrentBook.FileName, "noname.txt");
    // Ending the loading state must not simply enable all four controls: with no book the viewer
    // and its scroll bar stay disabled, while the status bar and the menu work.
    EXPECT_FALSE(App->Viewer->isEnabled());
    EXPECT_FALSE(App->ScView->isEnabled());
    EXPECT_TRUE(App->SBar->isEnabled());
    EXPECT_TRUE(App->MenuBar->isEnabled());
    for (QAction* command : SixBookCommands()) EXPECT_FALSE(command->isEnabled());
    EXPECT_TRUE(CanOpenExclusively(State().DatabasePath)) << "the database created for the lookup is closed again";
}

TEST_F(BookOpeningTest, DatabaseReadFailureIsReportedAndTheBookOpensAtTheTop) {
    std::vector<uint8_t> bytes = EmptyHeaderBytes();
    Append(bytes, RecordByHand(bookPath_, 1, 80));
    WriteFileBytes(State().DatabasePath, bytes);
    // Returning true makes the operation fail. Opening the database still succeeds, so the failure
    // strikes while the records are read.
    platform::File::SetFaultHook([&](platform::FileOperation operation, const std::string& path) {
        return operation == platform::FileOperation::Read && path == State().DatabasePath;
    });

    OpenBook(bookPath_);

    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, QStringLiteral("Сбой чтения файла данных"));
    EXPECT_EQ(messages_[0].caption, QStringLiteral("Ошибка :"));
    EXPECT_EQ(messages_[0].icon, MessageIcon::Warning);
    EXPECT_EQ(TopLineText(), "Строка 0");
    EXPECT_EQ(State().CurrentBook.Line, 0);
}

TEST_F(BookOpeningTest, DatabaseThatCannotBeCreatedIsSkippedSilently) {
    // The parent folder is missing, so the database can be neither opened nor created; unlike a
    // failed read, this shows no message.
    State().DatabasePath = home_.File("нет такой папки/base.trdb");
    OpenBook(bookPath_);
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(TopLineText(), "Строка 0");
    EXPECT_EQ(App->ScView->maximum(), 99);
    EXPECT_FALSE(std::filesystem::exists(State().DatabasePath));
}

TEST_F(BookOpeningTest, ChooseBookStartsInTheDocumentsFolderEveryTime) {
    std::vector<QString> initialDirs;
    std::optional<QString> answer;
    // The lambda holds answer by reference: empty it cancels the dialog, and the value assigned
    // later answers the second call.
    OpenFileDialog::SetAnswerer([&](const OpenFileDialog& dialog) {
        initialDirs.push_back(dialog.InitialDir);
        return answer;
    });

    App->OpenTextFile->trigger();  // cancelled
    EXPECT_EQ(State().CurrentBook.FileName, "noname.txt");
    EXPECT_EQ(ApplicationTitle(), QStringLiteral("Просмотр"));

    // A folder left over in the dialog must be overwritten by the command before the dialog is
    // shown again.
    App->OpenTXTDlg->InitialDir = QStringLiteral("/elsewhere");
    answer = QString::fromStdString(bookPath_);
    App->OpenTextFile->trigger();
    // Removed before the locals it refers to go out of scope.
    OpenFileDialog::SetAnswerer({});

    EXPECT_EQ(State().CurrentBook.FileName, bookPath_);
    ASSERT_EQ(initialDirs.size(), 2u);
    for (const QString& dir : initialDirs) EXPECT_EQ(dir.toStdString(), home_.Documents());
}

// The percentage is cut, not rounded: 2 of 3 gives 66%. A maximum of 0 gives 0% whatever the line.
// For 30000000 of 40000000 the product with 100 is 3000000000, beyond 32 bits signed, so the
// calculation needs a wider type.
TEST_F(BookOpeningTest, PositionPercentDividesByTheScrollBarMaximum) {
    const struct {
        int max;
        int32_t line;
        const char* text;
    } cases[] = {{10, 5, "50%"},
                 {3, 1, "33%"},
                 {3, 2, "66%"},
                 {3, 3, "100%"},
                 {0, 7, "0%"},
                 {99, 80, "80%"},
                 {40000000, 30000000, "75%"}};
    for (const auto& c : cases) {
        App->ScView->SetParams(0, 0, c.max);
        EXPECT_EQ(PositionPercent(*App, c.line), c.text) << "max " << c.max << ", line " << c.line;
    }
}

}  // namespace
