// Start-up: the database named on the command line or the user's default one, panel 2,
// the book and the registry root the main window starts with, and the shutdown.

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <filesystem>

#include "AppFixture.h"
#include "GeometryPrinting.h"
#include "TrdbBytes.h"
#include "core/Miscella.h"
#include "logic/ReaderState.h"
#include "logic/bookmarks/BookmarkOperations.h"
#include "logic/reading/BookOpening.h"
#include "logic/reading/Navigation.h"
#include "database/ViewHeaderFile.h"
#include "platform/Registry.h"
#include "ui/WindowPlacement.h"

namespace {

class StartupTest : public ::testing::Test, protected ProgramWindows {
protected:
    ~StartupTest() override {
        DropProgram();
        SetMessageBoxHandler({});
    }

    // Creates the windows as start-up does, the program started with these arguments; the
    // main window not shown yet.
    void CreateMainWindow(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "/usr/bin/folivant");
        platform::SetCommandLine(arguments);
        DropProgram();
        BuildProgram();
    }

    // Starts as the program does with this database: the windows created, the main one shown.
    void StartShown(const std::string& database) {
        CreateMainWindow({database});
        ShowMainWindow();
    }

    std::string PanelText(int index) const { return App->Stat->PanelText(index).toStdString(); }

    TempHome home_;
};

TEST_F(StartupTest, DatabaseFromTheCommandLine) {
    const std::string longPath = "/" + std::string(299, 'x');
    const auto cyrillic = [](int characters) {
        std::string text = "/";
        for (int i = 1; i < characters; ++i) text += "я";
        return text;
    };
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::string databasePath;
    } cases[] = {
        {"one quoted parameter", {"/home/ivan/Мои книги/ivan.trdb"}, "/home/ivan/Мои книги/ivan.trdb"},
        {"the same path unquoted", {"/home/ivan/Мои", "книги/ivan.trdb"}, "/home/ivan/Мои книги/ivan.trdb"},
        {"quotes inside", {"/home/\"ivan\"/a\"b.trdb"}, "/home/ivan/ab.trdb"},
        // The database path is never stored in a record: it is kept whole.
        {"300 characters, whole", {longPath}, longPath},
        {"200 Cyrillic characters, whole", {cyrillic(200)}, cyrillic(200)},
        {"230 Cyrillic characters, whole", {cyrillic(230)}, cyrillic(230)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CreateMainWindow(c.arguments);
        EXPECT_EQ(State().DatabasePath, c.databasePath);
        EXPECT_EQ(PanelText(2), "База данных [" + c.databasePath + "]");
    }
}

TEST_F(StartupTest, DefaultDatabaseIsNamedAfterTheUserInTheDocumentsFolder) {
    CreateMainWindow({});
    const std::string expected = home_.Documents() + "/" + Miscella::UserNameOrDefault() + ".trdb";
    EXPECT_EQ(State().DatabasePath, expected);
    EXPECT_EQ(PanelText(2), "База данных [" + expected + "]");
    EXPECT_FALSE(std::filesystem::exists(expected)) << "nothing opens the database at start";
}

TEST_F(StartupTest, MainWindowStartsWithNoBookAndRegistersTheFileType) {
    ASSERT_FALSE(platform::RegistryKeyExists(platform::RegistryRoot::ClassesRoot, ".trdb"));

    CreateMainWindow({home_.File("base.trdb")});

    EXPECT_EQ(State().CurrentBook.FileName, "noname.txt");
    EXPECT_EQ(State().CurrentBook.Line, 0);
    EXPECT_EQ(State().RegRoot, platform::RegistryRoot::CurrentUser);
    EXPECT_TRUE(platform::RegistryKeyExists(platform::RegistryRoot::ClassesRoot, ".trdb"));
    EXPECT_FALSE(std::filesystem::exists(home_.File("base.trdb")));

    // The next start in the same process begins without the book the last one read.
    const std::string old = WriteBook(home_, "Старая книга.txt", NumberedLines(100));
    WriteFileBytes(home_.File("base.trdb"), EmptyHeaderBytes());
    OpenBook(State(), *App, old);
    ScrollViewerTo(*App, 77);
    AddBookmark(State(), *App);
    ASSERT_EQ(State().CurrentBook.FileName, old);

    CreateMainWindow({home_.File("base.trdb")});

    EXPECT_EQ(State().CurrentBook.FileName, "noname.txt");
    EXPECT_EQ(State().CurrentBook.Line, 0);
}

TEST_F(StartupTest, ClosingTheMainWindowWritesTheViewHeader) {
    StartShown(home_.File("base.trdb"));

    App->close();

    EXPECT_EQ(ReadFileBytes(home_.File("base.trdb")).size(), 104u);
}

// The offscreen platform frames its windows, as a window manager does.
TEST_F(StartupTest, TheDesignedSizeIsTheClientAreaUnframedAndTheOuterSizeFramed) {
    const std::string database = home_.File("base.trdb");
    CreateMainWindow({database});
    EXPECT_EQ(App->size(), QSize(622, 333));
    ShowMainWindow();
    ASSERT_FALSE(App->windowHandle()->frameMargins().isNull());
    EXPECT_EQ(App->Placement->OuterBounds().size(), QSize(630, 360));
    EXPECT_EQ(App->frameGeometry().size(), QSize(630, 360));

    App->close();
    std::optional<trdb::ViewHeader> header = ReadViewHeaderFile(database);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(QSize(header->Width, header->Height), QSize(630, 360));
}

// A start and a close with nothing changed leave the header byte for byte as it was.
TEST_F(StartupTest, AStartAndACloseKeepTheHeader) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const std::string database = home_.File("base.trdb");
    const struct {
        const char* what;
        Bytes header;
        QRect outer;
        bool maximized;
    } cases[] = {
        {"normal",
         HeaderByHand({0, 100, 90, 700, 500, "DejaVu Serif", 13, 1, 0x000000FF, 0x00996633}),
         {100, 90, 700, 500},
         false},
        {"maximized, with the bounds a maximized window has",
         HeaderByHand(
             {1, screen.x(), screen.y(), screen.width(), screen.height(), "DejaVu Sans", 10, 0, -16777208, -16777201}),
         screen, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(database, c.header);
        StartShown(database);
        EXPECT_EQ(App->Placement->OuterBounds(), c.outer);
        EXPECT_EQ(App->isMaximized(), c.maximized);
        App->close();
        EXPECT_EQ(ReadFileBytes(database), c.header);
    }
}

// Maximized at start, the window keeps the normal bounds it had before the header: restored,
// it has the designed outer size.
TEST_F(StartupTest, AWindowStartedMaximizedRestoresToTheDesignedSize) {
    const std::string database = home_.File("base.trdb");
    WriteFileBytes(database, HeaderByHand({1, 5, 5, 300, 200, "DejaVu Sans", 10, 0, -16777208, -16777201}));
    StartShown(database);
    ASSERT_TRUE(App->isMaximized());
    App->setWindowState(Qt::WindowNoState);
    QApplication::processEvents();
    EXPECT_EQ(App->Placement->OuterBounds().size(), QSize(630, 360));
}

TEST_F(StartupTest, ShowErrorUsesTheWarningBox) {
    std::vector<RecordedMessage> messages;
    SetMessageBoxHandler([&](const QString& text, const QString& caption, MessageIcon icon) {
        messages.push_back({text, caption, icon});
    });
    InstallErrorBox();

    Miscella::ShowError("Сбой записи в файл данных");

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Сбой записи в файл данных"));
    EXPECT_EQ(messages[0].caption, QStringLiteral("Ошибка :"));
    EXPECT_EQ(messages[0].icon, MessageIcon::Warning);
}

}  // namespace
