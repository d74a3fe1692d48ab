// Registering the .trdb file type: the four keys below HKEY_CLASSES_ROOT and the desktop's
// association for the current user.

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <filesystem>
#include <map>

#include "SettingsFixture.h"
#include "settings/DesktopAssociation.h"
#include "settings/FileTypeAssociation.h"

namespace {

std::optional<std::string> ClassesValue(const std::string& key) {
    return platform::RegistryReadValue(platform::RegistryRoot::ClassesRoot, key, "");
}

void SetClassesValue(const std::string& key, const std::string& text) {
    platform::RegistryCreateKey(platform::RegistryRoot::ClassesRoot, key);
    platform::RegistryWriteValue(platform::RegistryRoot::ClassesRoot, key, "", text);
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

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

class FileTypeAssociationTest : public SettingsFixture {
protected:
    std::string DataHome() const { return home_.File(".local/share"); }
    std::string DesktopEntryPath() const { return DataHome() + "/applications/folivant.desktop"; }
    const std::string executable_ = platform::ExecutablePath();
};

TEST_F(FileTypeAssociationTest, AMissingTypeGetsTheFourKeysAndTheRootComesBack) {
    RegisterFileTypeIfMissing();

    EXPECT_EQ(ClassesValue(".trdb"), "LectorineDatafile");
    EXPECT_EQ(ClassesValue("LectorineDatafile"), "База данных Folivant");
    EXPECT_EQ(ClassesValue("LectorineDatafile\\DefaultIcon"), Quoted(executable_) + ",0");
    EXPECT_EQ(ClassesValue("LectorineDatafile\\shell\\open\\command"), Quoted(executable_) + " \"%1\"");
    EXPECT_EQ(Miscella::RegRoot, platform::RegistryRoot::CurrentUser);
    EXPECT_FALSE(std::filesystem::exists(platform::RegistryFilePath(platform::RegistryRoot::CurrentUser)));
    EXPECT_TRUE(messages_.empty());
}

TEST_F(FileTypeAssociationTest, ThePresentExtensionKeyIsLeftAloneUntilTheButton) {
    SetClassesValue(".trdb", "LectorineDatafile");
    const std::string before = ReadFileText(platform::RegistryFilePath(platform::RegistryRoot::ClassesRoot));

    RegisterFileTypeIfMissing();
    EXPECT_EQ(ReadFileText(platform::RegistryFilePath(platform::RegistryRoot::ClassesRoot)), before);
    EXPECT_FALSE(std::filesystem::exists(DesktopEntryPath()));

    ReregisterFileType();
    EXPECT_EQ(ClassesValue("LectorineDatafile"), "База данных Folivant");
    EXPECT_EQ(ClassesValue("LectorineDatafile\\shell\\open\\command"), Quoted(executable_) + " \"%1\"");
    EXPECT_TRUE(std::filesystem::exists(DesktopEntryPath()));
    EXPECT_EQ(Miscella::RegRoot, platform::RegistryRoot::CurrentUser);
}

TEST_F(FileTypeAssociationTest, TheButtonRewritesTheCommandAfterTheProgramMoved) {
    RegisterFileTypeIfMissing();
    const std::string formerPlace = "/old place/folivant";
    SetClassesValue("LectorineDatafile\\DefaultIcon", Quoted(formerPlace) + ",0");
    SetClassesValue("LectorineDatafile\\shell\\open\\command", Quoted(formerPlace) + " \"%1\"");

    RegisterFileTypeIfMissing();
    EXPECT_EQ(ClassesValue("LectorineDatafile\\shell\\open\\command"), Quoted(formerPlace) + " \"%1\"");

    ReregisterFileType();
    EXPECT_EQ(ClassesValue("LectorineDatafile\\DefaultIcon"), Quoted(executable_) + ",0");
    EXPECT_EQ(ClassesValue("LectorineDatafile\\shell\\open\\command"), Quoted(executable_) + " \"%1\"");
}

TEST_F(FileTypeAssociationTest, AStoreThatCannotBeWrittenStillConfirmsAndRestoresTheRoot) {
    WriteFileText(DataHome() + "/Folivant", "not a folder");

    RegisterFileTypeIfMissing();
    EXPECT_EQ(Miscella::RegRoot, platform::RegistryRoot::CurrentUser);
    EXPECT_EQ(ClassesValue(".trdb"), std::nullopt);

    TOpt dialog;
    dialog.ReAssocClick();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "Ассоциации с типами файлов восстановлены.");
    EXPECT_EQ(messages_[0].caption, "Операция завершена :");
    EXPECT_EQ(Miscella::RegRoot, platform::RegistryRoot::CurrentUser);
}

TEST_F(FileTypeAssociationTest, TheDesktopOpensTrdbFilesWithThisProgram) {
    RegisterFileTypeIfMissing();

    const std::string package = ReadFileText(DataHome() + "/mime/packages/folivant-trdb.xml");
    EXPECT_NE(package.find("<mime-type type=\"application/x-folivant-trdb\">"), std::string::npos) << package;
    EXPECT_NE(package.find("<glob pattern=\"*.trdb\"/>"), std::string::npos) << package;
    // The desktop names the type as the registration below HKEY_CLASSES_ROOT does.
    const std::map<std::string, std::string> typeNames{{"", ClassesValue("LectorineDatafile").value_or("")},
                                                       {"en", "Folivant bookmark database"}};
    EXPECT_EQ(TypeNames(package), typeNames);
    const std::string entry = ReadFileText(DesktopEntryPath());
    EXPECT_NE(entry.find("\nExec=" + Quoted(executable_) + " %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nMimeType=application/x-folivant-trdb;\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=folivant\n"), std::string::npos) << entry;
    EXPECT_FALSE(ReadFileText(DataHome() + "/icons/hicolor/scalable/apps/folivant.svg").empty());

    if (!QStandardPaths::findExecutable("desktop-file-validate").isEmpty()) {
        QProcess validate;
        validate.start("desktop-file-validate", {QString::fromStdString(DesktopEntryPath())});
        ASSERT_TRUE(validate.waitForFinished(30000));
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
    }
    if (!QStandardPaths::findExecutable("update-mime-database").isEmpty()) {
        EXPECT_NE(ReadFileText(DataHome() + "/mime/globs2").find("application/x-folivant-trdb:*.trdb"),
                  std::string::npos);
        // What file managers read the type's name from.
        EXPECT_EQ(TypeNames(ReadFileText(DataHome() + "/mime/application/x-folivant-trdb.xml")), typeNames);
    }
    QProcess query;
    query.start("xdg-mime", {"query", "default", "application/x-folivant-trdb"});
    ASSERT_TRUE(query.waitForFinished(30000));
    EXPECT_EQ(query.readAllStandardOutput().trimmed().toStdString(), "folivant.desktop");
}

TEST_F(FileTypeAssociationTest, TheDefaultApplicationEntryKeepsTheOtherAssociations) {
    WriteFileText(home_.File(".config/mimeapps.list"),
                  "[Default Applications]\n"
                  "text/plain=editor.desktop;\n"
                  "application/x-folivant-trdb=other.desktop;\n"
                  "\n"
                  "[Removed Associations]\n"
                  "image/png=viewer.desktop;\n");

    ReregisterFileType();

    EXPECT_EQ(ReadFileText(home_.File(".config/mimeapps.list")),
              "[Default Applications]\n"
              "text/plain=editor.desktop;\n"
              "application/x-folivant-trdb=folivant.desktop;\n"
              "\n"
              "[Removed Associations]\n"
              "image/png=viewer.desktop;\n"
              "\n"
              "[Added Associations]\n"
              "application/x-folivant-trdb=folivant.desktop;\n");
}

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
    InstallDesktopAssociation(folder + "/folivant");
    const std::string database = home_.File("закладки \"мои\".trdb");
    WriteFileText(database, std::string(104, '\0'));  // an empty view header

    QProcess open;
    open.start("gio", {"open", QString::fromStdString(database)});
    ASSERT_TRUE(open.waitForFinished(30000));

    const std::vector<std::string> record = WaitForRecord(folder);
    ASSERT_EQ(record.size(), 2u);
    EXPECT_EQ(record[1], database);
}
