// Start-up: the database named on the command line or the user's default one, panel 2,
// the book and the registry root the main window starts with, and the shutdown.

#include <filesystem>

#include "AppFixture.h"
#include "core/Miscella.h"
#include "database/DatabaseState.h"
#include "platform/Registry.h"

namespace {

class StartupTest : public ::testing::Test {
protected:
    ~StartupTest() override {
        delete App;
        App = nullptr;
        SetMessageBoxHandler({});
    }

    // Creates the main window as start-up does, the program started with these arguments.
    void CreateMainWindow(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "/usr/bin/folivant");
        platform::SetCommandLine(arguments);
        delete App;
        App = nullptr;
        App = new TApp;
    }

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
        {"300 characters", {longPath}, longPath.substr(0, 222)},
        // The database path is never stored in a record: 222 characters, not bytes.
        {"200 Cyrillic characters, whole", {cyrillic(200)}, cyrillic(200)},
        {"230 Cyrillic characters, cut to 222", {cyrillic(230)}, cyrillic(222)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CreateMainWindow(c.arguments);
        EXPECT_EQ(DatabasePath, c.databasePath);
        EXPECT_EQ(PanelText(2), "База данных [" + c.databasePath + "]");
    }
}

TEST_F(StartupTest, DefaultDatabaseIsNamedAfterTheUserInTheDocumentsFolder) {
    CreateMainWindow({});
    const std::string expected = home_.Documents() + "/" + Miscella::UserNameOrDefault() + ".trdb";
    EXPECT_EQ(DatabasePath, expected);
    EXPECT_EQ(PanelText(2), "База данных [" + expected + "]");
    EXPECT_FALSE(std::filesystem::exists(expected)) << "nothing opens the database at start";
}

TEST_F(StartupTest, MainWindowStartsWithNoBookAndRegistersTheFileType) {
    CurrentBook = trdb::BookRecord{"/books/old.txt", 1, 77};
    ASSERT_FALSE(platform::RegistryKeyExists(platform::RegistryRoot::ClassesRoot, ".trdb"));

    CreateMainWindow({home_.File("base.trdb")});

    EXPECT_EQ(CurrentBook.FileName, "noname.txt");
    EXPECT_EQ(CurrentBook.Line, 0);
    EXPECT_EQ(Miscella::RegRoot, platform::RegistryRoot::CurrentUser);
    EXPECT_TRUE(platform::RegistryKeyExists(platform::RegistryRoot::ClassesRoot, ".trdb"));
    EXPECT_FALSE(std::filesystem::exists(home_.File("base.trdb")));
}

TEST_F(StartupTest, ClosingTheMainWindowWritesTheViewHeader) {
    CreateMainWindow({home_.File("base.trdb")});
    Opt = new TOpt(App);
    App->show();
    QApplication::processEvents();

    App->close();

    EXPECT_EQ(ReadFileBytes(home_.File("base.trdb")).size(), 104u);
    Opt = nullptr;  // deleted with App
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
