// Registering the .trdb file type: the four keys below HKEY_CLASSES_ROOT and the desktop's
// association for the current user, which never hides the installed program; the button
// of the options dialog confirms, or says what could not be written.

#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

#include "SettingsFixture.h"
#include "logic/settings/DesktopAssociation.h"
#include "logic/settings/DesktopRefresh.h"
#include "logic/settings/FileTypeAssociation.h"

namespace {

std::optional<std::string> ClassesValue(const std::string& key) {
    return platform::RegistryReadValue(platform::RegistryRoot::ClassesRoot, key, "");
}

void SetClassesValue(const std::string& key, const std::string& text) {
    platform::RegistryCreateKey(platform::RegistryRoot::ClassesRoot, key);
    platform::RegistryWriteValue(platform::RegistryRoot::ClassesRoot, key, "", text);
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Sets an environment variable while it lives.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// The names that a MIME package gives its type, by language ("" for the default name).
std::map<std::string, std::string> TypeNames(const std::string& package) {
    std::map<std::string, std::string> names;
    QXmlStreamReader xml(QByteArray::fromStdString(package));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("comment")) continue;
        const std::string language = xml.attributes().value(QLatin1String("xml:lang")).toString().toStdString();
        names[language] = xml.readElementText().toStdString();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return names;
}

}  // namespace

// The system's data folder is one of the test's own, so that an installation can be put
// there (and none of the machine's is seen).
class FileTypeAssociationTest : public SettingsFixture {
protected:
    std::string DataHome() const { return home_.File(".local/share"); }
    std::string UserEntry(const std::string& id) const { return DataHome() + "/applications/" + id; }
    std::string OwnEntryId() const { return CopyDesktopEntryId(executable_); }
    std::string OwnEntryPath() const { return UserEntry(OwnEntryId()); }
    std::string MimeAppsList() const { return home_.File(".config/mimeapps.list"); }
    std::string SystemShare() const { return home_.File("system/share"); }

    // The default application that mimeapps.list names for .trdb files.
    std::string DefaultEntry() const {
        const std::string text = std::filesystem::exists(MimeAppsList()) ? ReadFileText(MimeAppsList()) : "";
        const std::string key = "\n[Default Applications]\n";
        const size_t section = ("\n" + text).find(key);
        if (section == std::string::npos) return {};
        const std::string line = "application/x-folivant-trdb=";
        const size_t at = text.find(line, section);
        if (at == std::string::npos) return {};
        return text.substr(at + line.size(), text.find(';', at) - at - line.size());
    }

    // The program installed under the system's data folder, as cmake --install puts it:
    // its entry runs "folivant" found along PATH, which leads to program.
    void Install(const std::string& program) {
        std::filesystem::create_directories(SystemShare() + "/applications");
        QFile::copy(":/desktop/folivant.desktop",
                    QString::fromStdString(SystemShare() + "/applications/folivant.desktop"));
        std::filesystem::create_directories(home_.File("system/bin"));
        std::filesystem::create_symlink(program, home_.File("system/bin/folivant"));
    }

    // A desktop entry as a copy of an earlier version wrote it.
    void WriteUserEntry(const std::string& id, const std::string& program) {
        std::filesystem::create_directories(DataHome() + "/applications");
        WriteFileText(UserEntry(id), "[Desktop Entry]\nType=Application\nName=Folivant\nExec=" + Quoted(program) +
                                         " %f\nMimeType=application/x-folivant-trdb;\n");
    }

    // The options dialog's button, in the program started now unless it already runs; the
    // dialog is shown, as for the user, and hidden again without being closed, so that the
    // options are not stored.
    void ClickRestore() {
        if (!program_) BuildProgram();
        Opt->show();
        Opt->findChild<QPushButton*>("ReAssoc")->click();
        Opt->hide();
    }

    // The state that the check at the main window's creation runs on, where a test runs
    // the check alone.
    ReaderState checkState_;

    const std::string executable_ = platform::ExecutablePath();
    ScopedVariable dataDirs_{"XDG_DATA_DIRS", home_.File("system/share")};
    ScopedVariable path_{"PATH", home_.File("system/bin") + ":" + std::getenv("PATH")};
};

TEST_F(FileTypeAssociationTest, AMissingTypeGetsTheFourKeysAndTheRootComesBack) {
    RegisterFileTypeIfMissing(checkState_);

    EXPECT_EQ(ClassesValue(".trdb"), "LectorineDatafile");
    EXPECT_EQ(ClassesValue("LectorineDatafile"), "База данных Folivant");
    EXPECT_EQ(ClassesValue("LectorineDatafile\\DefaultIcon"), Quoted(executable_) + ",0");
    EXPECT_EQ(ClassesValue("LectorineDatafile\\shell\\open\\command"), Quoted(executable_) + " \"%1\"");
    EXPECT_EQ(checkState_.RegRoot, platform::RegistryRoot::CurrentUser);
    EXPECT_FALSE(std::filesystem::exists(platform::RegistryFilePath(platform::RegistryRoot::CurrentUser)));
    EXPECT_TRUE(messages_.empty());
}

TEST_F(FileTypeAssociationTest, ThePresentExtensionKeyIsLeftAloneUntilTheButton) {
    SetClassesValue(".trdb", "LectorineDatafile");
    const std::string before = ReadFileText(platform::RegistryFilePath(platform::RegistryRoot::ClassesRoot));

    RegisterFileTypeIfMissing(checkState_);
    EXPECT_EQ(ReadFileText(platform::RegistryFilePath(platform::RegistryRoot::ClassesRoot)), before);
    EXPECT_FALSE(std::filesystem::exists(OwnEntryPath()));

    ClickRestore();
    EXPECT_EQ(ClassesValue("LectorineDatafile"), "База данных Folivant");
    EXPECT_EQ(ClassesValue("LectorineDatafile\\shell\\open\\command"), Quoted(executable_) + " \"%1\"");
    EXPECT_TRUE(std::filesystem::exists(OwnEntryPath()));
    EXPECT_EQ(checkState_.RegRoot, platform::RegistryRoot::CurrentUser);
    EXPECT_EQ(State().RegRoot, platform::RegistryRoot::CurrentUser);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "Ассоциации с типами файлов восстановлены.");
    EXPECT_EQ(messages_[0].caption, "Операция завершена :");
    EXPECT_EQ(messages_[0].icon, MessageIcon::Information);
}

TEST_F(FileTypeAssociationTest, TheButtonRewritesTheCommandAfterTheProgramMoved) {
    RegisterFileTypeIfMissing(checkState_);
    const std::string formerPlace = "/old place/folivant";
    SetClassesValue("LectorineDatafile\\DefaultIcon", Quoted(formerPlace) + ",0");
    SetClassesValue("LectorineDatafile\\shell\\open\\command", Quoted(formerPlace) + " \"%1\"");

    RegisterFileTypeIfMissing(checkState_);
    EXPECT_EQ(ClassesValue("LectorineDatafile\\shell\\open\\command"), Quoted(formerPlace) + " \"%1\"");

    ClickRestore();
    EXPECT_EQ(ClassesValue("LectorineDatafile\\DefaultIcon"), Quoted(executable_) + ",0");
    EXPECT_EQ(ClassesValue("LectorineDatafile\\shell\\open\\command"), Quoted(executable_) + " \"%1\"");
}

// The button with one place that cannot be written (a file stands where a folder should
// be, which holds for every user): the message names what failed, and no success shows.
class RestoreFailureTest;

struct RestoreFailureCase {
    const char* name;
    const char* blocked;  // below the home folder: made a file
    std::function<QStringList(const RestoreFailureTest&)> failures;
};

void PrintTo(const RestoreFailureCase& c, std::ostream* out) { *out << c.name; }

class RestoreFailureTest : public FileTypeAssociationTest, public ::testing::WithParamInterface<RestoreFailureCase> {
public:
    QString Path(const std::string& path) const { return QString::fromStdString(path); }
    QString Store() const { return Path(platform::RegistryFilePath(platform::RegistryRoot::ClassesRoot)); }
    QString Own() const { return Path(OwnEntryPath()); }
    QString Home(const char* name) const { return Path(home_.File(name)); }
};

TEST_P(RestoreFailureTest, TheMessageSaysWhatWasNotWritten) {
    std::filesystem::remove_all(home_.File(GetParam().blocked));
    WriteFileText(home_.File(GetParam().blocked), "not a folder");

    ClickRestore();

    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text,
              "Ассоциации с типами файлов не восстановлены.\n" + GetParam().failures(*this).join('\n'));
    EXPECT_EQ(messages_[0].caption, "Операция не завершена :");
    EXPECT_EQ(messages_[0].icon, MessageIcon::Warning);
    EXPECT_EQ(State().RegRoot, platform::RegistryRoot::CurrentUser);
}

INSTANTIATE_TEST_SUITE_P(
    Places, RestoreFailureTest,
    ::testing::Values(
        RestoreFailureCase{"TheRegistryStore", ".local/share/Folivant",
                           [](const RestoreFailureTest& test) {
                               QStringList failures;
                               for (const char* key : {".trdb", "LectorineDatafile", "LectorineDatafile\\DefaultIcon",
                                                       "LectorineDatafile\\shell\\open\\command"})
                                   failures << QString("Не записан раздел «%1» в «%2».").arg(key, test.Store());
                               return failures;
                           }},
        RestoreFailureCase{"TheDesktopEntry", ".local/share/applications",
                           [](const RestoreFailureTest& test) {
                               return QStringList{QString("Не записан файл «%1».").arg(test.Own())};
                           }},
        RestoreFailureCase{
            "TheMimePackage", ".local/share/mime",
            [](const RestoreFailureTest& test) {
                return QStringList{
                    QString("Не записан файл «%1».").arg(test.Home(".local/share/mime/packages/folivant-trdb.xml"))};
            }},
        RestoreFailureCase{"TheIcon", ".local/share/icons",
                           [](const RestoreFailureTest& test) {
                               return QStringList{
                                   QString("Не записан файл «%1».")
                                       .arg(test.Home(".local/share/icons/hicolor/scalable/apps/folivant.svg"))};
                           }},
        RestoreFailureCase{
            "TheDefaultApplication", ".config",
            [](const RestoreFailureTest& test) {
                return QStringList{
                    QString("Не записано приложение по умолчанию в «%1».").arg(test.Home(".config/mimeapps.list"))};
            }}),
    [](const ::testing::TestParamInfo<RestoreFailureCase>& info) { return std::string(info.param.name); });

TEST_F(FileTypeAssociationTest, TheDesktopOpensTrdbFilesWithThisProgram) {
    RegisterFileTypeIfMissing(checkState_);

    const std::string package = ReadFileText(DataHome() + "/mime/packages/folivant-trdb.xml");
    EXPECT_NE(package.find("<mime-type type=\"application/x-folivant-trdb\">"), std::string::npos) << package;
    EXPECT_NE(package.find("<glob pattern=\"*.trdb\"/>"), std::string::npos) << package;
    // The desktop names the type as the registration below HKEY_CLASSES_ROOT does.
    const std::map<std::string, std::string> typeNames{{"", ClassesValue("LectorineDatafile").value_or("")},
                                                       {"en", "Folivant bookmark database"}};
    EXPECT_EQ(TypeNames(package), typeNames);
    const std::string entry = ReadFileText(OwnEntryPath());
    EXPECT_NE(entry.find("\nExec=" + Quoted(executable_) + " %f\nTryExec=" + executable_ + "\n"), std::string::npos)
        << entry;
    // It opens .trdb files and is offered for books; only .trdb files are its own (below).
    EXPECT_NE(entry.find("\nMimeType=application/x-folivant-trdb;text/plain;application/rtf;text/rtf;"
                         "application/x-fictionbook+xml;application/x-zip-compressed-fb2;application/epub+zip;\n"),
              std::string::npos)
        << entry;
    EXPECT_NE(entry.find("\nIcon=folivant\n"), std::string::npos) << entry;
    EXPECT_FALSE(ReadFileText(DataHome() + "/icons/hicolor/scalable/apps/folivant.svg").empty());
    EXPECT_FALSE(std::filesystem::exists(UserEntry("folivant.desktop")));

    if (!QStandardPaths::findExecutable("desktop-file-validate").isEmpty()) {
        QProcess validate;
        validate.start("desktop-file-validate", {QString::fromStdString(OwnEntryPath())});
        ASSERT_TRUE(validate.waitForFinished(30000));
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
    }
    if (!QStandardPaths::findExecutable("update-mime-database").isEmpty()) {
        WaitForDesktopRefresh();  // beside the start-up
        EXPECT_NE(ReadFileText(DataHome() + "/mime/globs2").find("application/x-folivant-trdb:*.trdb"),
                  std::string::npos);
        // What file managers read the type's name from.
        EXPECT_EQ(TypeNames(ReadFileText(DataHome() + "/mime/application/x-folivant-trdb.xml")), typeNames);
    }
    QProcess query;
    query.start("xdg-mime", {"query", "default", "application/x-folivant-trdb"});
    ASSERT_TRUE(query.waitForFinished(30000));
    EXPECT_EQ(query.readAllStandardOutput().trimmed().toStdString(), OwnEntryId());
    // No book type is given this program as its default.
    const std::string list = ReadFileText(MimeAppsList());
    for (const char* book : {"text/plain=", "application/rtf=", "application/epub+zip=", "application/x-fictionbook"})
        EXPECT_EQ(list.find(book), std::string::npos) << list;
}

TEST_F(FileTypeAssociationTest, TheDefaultApplicationEntryKeepsTheOtherAssociations) {
    // The program runs before the user's list is written: the button alone meets it.
    BuildProgram();
    WriteFileText(MimeAppsList(),
                  "[Default Applications]\n"
                  "text/plain=editor.desktop;\n"
                  "application/x-folivant-trdb=other.desktop;\n"
                  "\n"
                  "[Removed Associations]\n"
                  "image/png=viewer.desktop;\n");

    ClickRestore();

    EXPECT_EQ(ReadFileText(MimeAppsList()),
              "[Default Applications]\n"
              "text/plain=editor.desktop;\n"
              "application/x-folivant-trdb=" +
                  OwnEntryId() +
                  ";\n"
                  "\n"
                  "[Removed Associations]\n"
                  "image/png=viewer.desktop;\n"
                  "\n"
                  "[Added Associations]\n"
                  "application/x-folivant-trdb=" +
                  OwnEntryId() + ";\n");
}

// Which program the desktop opens .trdb files with, after a start of this program (the
// registration when the type is missing, else the mending), in the worlds a user meets.
class DesktopWorldTest;

struct DesktopWorldCase {
    const char* name;
    bool typeRegistered;  // the ".trdb" key is there: the start only mends
    std::function<void(DesktopWorldTest&)> world;
    std::function<std::string(const DesktopWorldTest&)> defaultEntry;
    bool ownEntryWritten;
};

void PrintTo(const DesktopWorldCase& c, std::ostream* out) { *out << c.name; }

class DesktopWorldTest : public FileTypeAssociationTest, public ::testing::WithParamInterface<DesktopWorldCase> {
public:
    using FileTypeAssociationTest::Install;
    using FileTypeAssociationTest::OwnEntryId;
    using FileTypeAssociationTest::WriteUserEntry;
    // A program that was there once, and one that is there.
    std::string Gone() const { return home_.File("deleted/folivant"); }
    std::string Other() const { return home_.File("other/folivant"); }
    void InstallOther() const { InstallStandIn(Other()); }
    void SetDefault(const std::string& id) const {
        WriteFileText(MimeAppsList(), "[Default Applications]\napplication/x-folivant-trdb=" + id + ";\n");
    }
};

TEST_P(DesktopWorldTest, OpensTrdbFilesWithTheRightProgram) {
    const DesktopWorldCase& c = GetParam();
    if (c.typeRegistered) SetClassesValue(".trdb", "LectorineDatafile");
    c.world(*this);

    BuildProgram();  // the start

    EXPECT_EQ(DefaultEntry(), c.defaultEntry(*this));
    EXPECT_EQ(std::filesystem::exists(OwnEntryPath()), c.ownEntryWritten);
    EXPECT_EQ(std::filesystem::exists(DataHome() + "/mime/packages/folivant-trdb.xml"), c.ownEntryWritten);
    // No entry of the user's names a program that is gone, none hides the installed one.
    EXPECT_FALSE(std::filesystem::exists(UserEntry("folivant.desktop")));
    if (std::filesystem::exists(DataHome() + "/applications")) {
        for (const auto& entry : std::filesystem::directory_iterator(DataHome() + "/applications"))
            EXPECT_EQ(ReadFileText(entry.path()).find(Gone()), std::string::npos) << entry.path();
    }
    EXPECT_TRUE(messages_.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, DesktopWorldTest,
    ::testing::Values(
        // The installed program itself: its installed entry, nothing of its own.
        DesktopWorldCase{"TheInstalledProgram", false,
                         [](DesktopWorldTest& w) { w.Install(platform::ExecutablePath()); },
                         [](const DesktopWorldTest&) { return std::string("folivant.desktop"); }, false},
        // A copy beside an installation: an entry of its own, the installed one opens files.
        DesktopWorldCase{"ACopyBesideTheInstalledProgram", false,
                         [](DesktopWorldTest& w) {
                             w.InstallOther();
                             w.Install(w.Other());
                         },
                         [](const DesktopWorldTest&) { return std::string("folivant.desktop"); }, true},
        // The first start of an earlier version wrote the installed entry's ID with its
        // own program (since deleted): the installed program's start removes it.
        DesktopWorldCase{"AnEntryOfADeletedCopyHidingTheInstalledOne", true,
                         [](DesktopWorldTest& w) {
                             w.Install(platform::ExecutablePath());
                             w.WriteUserEntry("folivant.desktop", w.Gone());
                             w.SetDefault("folivant.desktop");
                         },
                         [](const DesktopWorldTest&) { return std::string("folivant.desktop"); }, false},
        // The same entry naming a copy that is still there moves to that copy's own ID.
        DesktopWorldCase{"AnEntryOfAnotherCopyUnderTheInstalledId", true,
                         [](DesktopWorldTest& w) {
                             w.InstallOther();
                             w.WriteUserEntry("folivant.desktop", w.Other());
                             w.SetDefault("folivant.desktop");
                         },
                         [](const DesktopWorldTest& w) { return CopyDesktopEntryId(w.Other()); }, false},
        // The default names a copy whose program is gone: this copy takes over.
        DesktopWorldCase{"TheDefaultCopyIsGone", true,
                         [](DesktopWorldTest& w) {
                             const std::string id = CopyDesktopEntryId(w.Gone());
                             w.WriteUserEntry(id, w.Gone());
                             w.SetDefault(id);
                         },
                         [](const DesktopWorldTest& w) { return w.OwnEntryId(); }, true},
        // A copy that is the default hides an installation made since: it stays, the
        // installed program opens files.
        DesktopWorldCase{"ACopyHidesANewInstallation", true,
                         [](DesktopWorldTest& w) {
                             w.InstallOther();
                             const std::string id = CopyDesktopEntryId(w.Other());
                             w.WriteUserEntry(id, w.Other());
                             w.SetDefault(id);
                             w.Install(w.Other());
                         },
                         [](const DesktopWorldTest&) { return std::string("folivant.desktop"); }, false},
        // The user's own choice that starts a program stays.
        DesktopWorldCase{"TheUsersOwnChoice", true,
                         [](DesktopWorldTest& w) {
                             w.InstallOther();
                             w.WriteUserEntry("hex-editor.desktop", w.Other());
                             w.SetDefault("hex-editor.desktop");
                         },
                         [](const DesktopWorldTest&) { return std::string("hex-editor.desktop"); }, false}),
    [](const ::testing::TestParamInfo<DesktopWorldCase>& info) { return std::string(info.param.name); });

struct ExecQuotingCase {
    const char* path;
    const char* program;
};

void PrintTo(const ExecQuotingCase& c, std::ostream* out) { *out << c.path; }

class ExecQuotingTest : public ::testing::TestWithParam<ExecQuotingCase> {};

TEST_P(ExecQuotingTest, QuotesTheExecutableAsDesktopEntriesRequire) {
    EXPECT_EQ(DesktopExecProgram(GetParam().path), GetParam().program);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ExecQuotingTest,
    ::testing::Values(ExecQuotingCase{"/opt/folivant/folivant", R"("/opt/folivant/folivant")"},
                      ExecQuotingCase{"/home/u/Мои программы/folivant", R"("/home/u/Мои программы/folivant")"},
                      ExecQuotingCase{R"(/a "b"/c)", R"("/a \"b\"/c")"}, ExecQuotingCase{"/a$b`c/d", R"("/a\$b\`c/d")"},
                      ExecQuotingCase{R"(/a\b)", R"("/a\\b")"}, ExecQuotingCase{"/100%/f", R"("/100%%/f")"}));

// The whole road: the desktop, asked to open a .trdb file, starts the registered program
// with the file's path as its one argument.
TEST_F(FileTypeAssociationTest, OpeningADatabaseFromTheDesktopStartsTheProgramWithItsPath) {
    if (QStandardPaths::findExecutable("gio").isEmpty()) GTEST_SKIP() << "no gio to open files with";
    const std::string folder = home_.File("Мои программы");
    InstallStandIn(folder + "/folivant");
    EXPECT_TRUE(UpdateDesktopAssociation(folder + "/folivant", DefaultApplication::Take).isEmpty());
    WaitForDesktopRefresh();  // the MIME database that gio reads the file's type from
    const std::string database = home_.File("закладки \"мои\".trdb");
    WriteFileText(database, std::string(104, '\0'));  // an empty view header

    QProcess open;
    open.start("gio", {"open", QString::fromStdString(database)});
    ASSERT_TRUE(open.waitForFinished(30000));

    const std::vector<std::string> record = WaitForRecord(folder);
    ASSERT_EQ(record.size(), 2u);
    EXPECT_EQ(record[1], database);
}
