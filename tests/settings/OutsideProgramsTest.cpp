// Work handed to outside programs: the companion editor with the open book, the read-me
// file in the desktop's viewer, the web site in the browser.

#include <QDesktopServices>
#include <QUrl>

#include "SettingsFixture.h"
#include "logic/ReaderState.h"
#include "logic/settings/OutsidePrograms.h"

namespace {

// Stands in for the desktop: records every address handed to it.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Qt finds the slot by the name "Open" at run time, so it must stay a slot taking a QUrl, and
    // the class needs Q_OBJECT and the moc file included at the end.
    explicit UrlRecorder(const QStringList& schemes) : schemes_(schemes) {
        for (const QString& scheme : schemes_) QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    // Handlers are global to the process. One left for "file" would spoil the test that expects no
    // viewer for the read-me file.
    ~UrlRecorder() override {
        for (const QString& scheme : schemes_) QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> opened;

public slots:
    void Open(const QUrl& url) { opened << url; }

private:
    QStringList schemes_;
};

}  // namespace

class OutsideProgramsTest : public SettingsFixture {
protected:
    // The program in a folder whose name holds blanks, with the stand-in editor beside it.
    std::string InstallStandInEditor() {
        const std::string folder = home_.File("Мои программы/Folivant 1.0");
        InstallStandIn(folder + "/mervix");
        platform::SetCommandLine({folder + "/folivant"});
        return folder;
    }
};

// The arguments are those expected after the working folder; an empty list means that the editor
// starts with none.
struct EditorArgumentCase {
    const char* name;
    std::string bookFileName;
    std::vector<std::string> arguments;
};

// GoogleTest calls this to show the parameter in its output; without it the struct would appear as
// raw bytes.
void PrintTo(const EditorArgumentCase& c, std::ostream* out) { *out << c.name; }

class EditorArgumentTest : public OutsideProgramsTest, public ::testing::WithParamInterface<EditorArgumentCase> {};

TEST_P(EditorArgumentTest, TheEditorStartsInTheProgramFolderWithTheBookAsOneArgument) {
    StartWindows();
    const std::string folder = InstallStandInEditor();
    State().CurrentBook.FileName = GetParam().bookFileName;

    App->OpEdittt->trigger();

    std::vector<std::string> expected = {folder};
    expected.insert(expected.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    // The editor is a separate process, so the record is awaited. A timeout gives an empty list,
    // which cannot match because the folder is always expected.
    EXPECT_EQ(WaitForRecord(folder), expected);
    EXPECT_TRUE(messages_.empty());
}

const std::string kBookWithBlanksAndQuotes = "/home/u/Мои книги/война и \"мир\" 'т.1'.txt";

INSTANTIATE_TEST_SUITE_P(
    Books, EditorArgumentTest,
    ::testing::Values(EditorArgumentCase{"BlanksAndQuotes", kBookWithBlanksAndQuotes, {kBookWithBlanksAndQuotes}},
                      EditorArgumentCase{"EmptyName", "", {}}),
    [](const ::testing::TestParamInfo<EditorArgumentCase>& info) { return std::string(info.param.name); });

// Unlike the EmptyName case, the book's name is left as start-up set it: the editor then gets
// "noname.txt", while a name emptied later gives no argument at all.
TEST_F(OutsideProgramsTest, BeforeAnyBookTheEditorGetsNoname) {
    StartWindows();
    const std::string folder = InstallStandInEditor();

    App->OpEdittt->trigger();

    EXPECT_EQ(WaitForRecord(folder), (std::vector<std::string>{folder, "noname.txt"}));
}

// Nothing at the editor's place, or a file there that cannot be run.
class EditorFailureTest : public OutsideProgramsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EditorFailureTest, AnEditorThatCannotStartIsReported) {
    StartWindows();
    const std::string folder = home_.File("program folder");
    // The folder exists in both cases, so a missing editor is the only thing wrong in the first.
    std::filesystem::create_directories(folder);
    if (GetParam()) WriteFileText(folder + "/mervix", "not a program");
    platform::SetCommandLine({folder + "/folivant"});

    App->OpEdittt->trigger();

    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "Почему-то не могу запустить Scrivalt [MERVIX.EXE]. Проверьте файл.");
    EXPECT_EQ(messages_[0].caption, "Ошибка редактирования текста:");
    EXPECT_EQ(messages_[0].icon, MessageIcon::Warning);
}

INSTANTIATE_TEST_SUITE_P(Editor, EditorFailureTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "NotAProgram" : "Missing");
                         });

// Started by a bare name, the program has no folder of its own: an editor along PATH is
// some other program and must not be started.
TEST_F(OutsideProgramsTest, AnEditorAlongThePathIsNeverStarted) {
    StartWindows();
    const std::string folder = home_.File("bin");
    InstallStandIn(folder + "/mervix");
    // A string cannot be built from a null pointer, hence the fallback. The value is copied before
    // setenv, which may invalidate what getenv returned.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (folder + ":" + path).c_str(), 1);
    platform::SetCommandLine({"folivant"});

    App->OpEdittt->trigger();

    // PATH is restored before the assertion, since a failed ASSERT leaves the test at once and
    // later tests would inherit the change.
    setenv("PATH", path.c_str(), 1);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].caption, "Ошибка редактирования текста:");
}

TEST_F(OutsideProgramsTest, TheReadMeFileBesideTheProgramIsHandedToTheDesktop) {
    BuildProgram();
    platform::SetCommandLine({home_.File("my programs/folivant")});
    UrlRecorder desktop({"file"});

    OpenReadMe(*App);

    ASSERT_EQ(desktop.opened.size(), 1);
    // The folder's name holds a blank, so the address must survive encoding: toLocalFile() has to
    // give back the plain path.
    EXPECT_EQ(desktop.opened[0].toLocalFile().toStdString(), home_.File("my programs/ReadMe.txt"));
    EXPECT_TRUE(messages_.empty());
}

// The offscreen platform has no desktop to open files with.
TEST_F(OutsideProgramsTest, WithoutAViewerForTheReadMeFileTheUserIsTold) {
    BuildProgram();

    OpenReadMe(*App);

    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "Не могу найти Блокнот!!!");
    EXPECT_EQ(messages_[0].caption, "Ошибка запуска :");
    EXPECT_EQ(messages_[0].icon, MessageIcon::Warning);
}

// A case with storedIsUsed set must hold a stored address, because the test dereferences it.
struct SiteCase {
    const char* name;
    std::optional<std::string> stored;
    bool storedIsUsed;
};

void PrintTo(const SiteCase& c, std::ostream* out) { *out << c.name; }

class SiteAddressTest : public OutsideProgramsTest, public ::testing::WithParamInterface<SiteCase> {};

TEST_P(SiteAddressTest, OnlyAWebAddressIsOpened) {
    // Read before anything is stored; afterwards this call could return the stored address instead
    // of the built-in one.
    const std::string builtIn = WebSiteAddress(platform::RegistryRoot::CurrentUser).toStdString();
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    ASSERT_EQ(builtIn.rfind("https://", 0), 0u);
    if (GetParam().stored) StoreSettings({{"Сайт", *GetParam().stored}});
    // Schemes that must be refused are recorded too, so a wrongly opened "file" or "javascript"
    // address would show up in the list.
    UrlRecorder desktop({"http", "https", "file", "javascript", "ftp"});

    OpenWebSite(platform::RegistryRoot::CurrentUser);

    const std::string expected = GetParam().storedIsUsed ? *GetParam().stored : builtIn;
    EXPECT_EQ(WebSiteAddress(platform::RegistryRoot::CurrentUser).toStdString(), expected);
    // A refused address still leads to one opening, that of the built-in site.
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened[0].toString().toStdString(), expected);
}

INSTANTIATE_TEST_SUITE_P(Addresses, SiteAddressTest,
                         ::testing::Values(SiteCase{"BuiltIn", std::nullopt, false},
                                           SiteCase{"StoredHttp", "http://mirror.example.org/index.html", true},
                                           SiteCase{"StoredHttps", "https://folivant.example.net/index.html", true},
                                           SiteCase{"LocalFile", "file:///etc/passwd", false},
                                           SiteCase{"Script", "javascript:alert(1)", false},
                                           SiteCase{"Ftp", "ftp://example.org/index.html", false},
                                           SiteCase{"NoHost", "https:///index.html", false}),
                         [](const ::testing::TestParamInfo<SiteCase>& info) { return std::string(info.param.name); });

#include "OutsideProgramsTest.moc"
