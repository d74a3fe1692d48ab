// The registry stand-in: the store file's format, names without regard to case, keys
// without values, no caching, damaged files kept aside, and writers in two processes.

#include "platform/Registry.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "FinishesInChild.h"
#include "TestEnvironment.h"

namespace {

using platform::RegistryRoot;

const RegistryRoot kUser = RegistryRoot::CurrentUser;
const char kKey[] = "SOFTWARE\\Kestrova\\Folivant\\1.0";

class RegistryTest : public testing::Test {
protected:
    std::string StorePath() const { return home_.Path() + "/.config/Folivant/HKEY_CURRENT_USER.reg"; }
    TempHome home_;
};

TEST_F(RegistryTest, TheStoresLiveInTheXdgFolders) {
    EXPECT_EQ(platform::RegistryFilePath(kUser), StorePath());
    EXPECT_EQ(platform::RegistryFilePath(RegistryRoot::ClassesRoot),
              home_.Path() + "/.local/share/Folivant/HKEY_CLASSES_ROOT.reg");
}

TEST_F(RegistryTest, TheStoreIsARegistryExportText) {
    ASSERT_TRUE(platform::RegistryCreateKey(kUser, kKey));
    ASSERT_TRUE(platform::RegistryWriteValue(kUser, kKey, "Панель", "1"));
    ASSERT_TRUE(platform::RegistryWriteValue(kUser, kKey, "", "C:\\Prog \"quoted\""));
    EXPECT_EQ(ReadFileText(StorePath()),
              "REGEDIT4\n"
              "\n[HKEY_CURRENT_USER\\SOFTWARE]\n"
              "\n[HKEY_CURRENT_USER\\SOFTWARE\\Kestrova]\n"
              "\n[HKEY_CURRENT_USER\\SOFTWARE\\Kestrova\\Folivant]\n"
              "\n[HKEY_CURRENT_USER\\SOFTWARE\\Kestrova\\Folivant\\1.0]\n"
              "\"Панель\"=\"1\"\n"
              "@=\"C:\\\\Prog \\\"quoted\\\"\"\n");
    EXPECT_EQ(platform::RegistryReadValue(kUser, kKey, ""), "C:\\Prog \"quoted\"");
}

TEST_F(RegistryTest, NamesMatchWithoutCaseAndKeepTheirFirstSpelling) {
    ASSERT_TRUE(platform::RegistryCreateKey(kUser, "Software\\Kestrova"));
    ASSERT_TRUE(platform::RegistryCreateKey(kUser, "SOFTWARE\\KESTROVA\\Книги"));
    ASSERT_TRUE(platform::RegistryWriteValue(kUser, "software\\kestrova\\КНИГИ", "Меню", "0"));
    ASSERT_TRUE(platform::RegistryWriteValue(kUser, "Software\\Kestrova\\книги", "МЕНЮ", "1"));
    EXPECT_EQ(platform::RegistryReadValue(kUser, "SOFTWARE\\kestrova\\кНИГИ", "меню"), "1");
    EXPECT_EQ(ReadFileText(StorePath()),
              "REGEDIT4\n"
              "\n[HKEY_CURRENT_USER\\Software]\n"
              "\n[HKEY_CURRENT_USER\\Software\\Kestrova]\n"
              "\n[HKEY_CURRENT_USER\\Software\\Kestrova\\Книги]\n"
              "\"Меню\"=\"1\"\n");
}

TEST_F(RegistryTest, KeysExistWithoutValuesAndValuesNeedTheirKey) {
    EXPECT_FALSE(platform::RegistryKeyExists(kUser, kKey));
    EXPECT_FALSE(platform::RegistryWriteValue(kUser, kKey, "Инфо", "1"));
    EXPECT_FALSE(platform::RegistryKeyExists(kUser, kKey));
    ASSERT_TRUE(platform::RegistryCreateKey(kUser, kKey));
    EXPECT_TRUE(platform::RegistryKeyExists(kUser, kKey));
    EXPECT_TRUE(platform::RegistryKeyExists(kUser, "SOFTWARE\\Kestrova"));
    EXPECT_FALSE(platform::RegistryReadValue(kUser, kKey, "Инфо").has_value());
    EXPECT_FALSE(platform::RegistryKeyExists(kUser, "SOFTWARE\\Kestrova\\Folivant\\2.0"));
    EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::ClassesRoot, kKey));
}

TEST_F(RegistryTest, MalformedKeyPathsAreRefused) {
    for (const char* path : {"\\SOFTWARE", "SOFTWARE\\", "SOFTWARE\\\\Kestrova", "SOFT\nWARE"}) {
        EXPECT_FALSE(platform::RegistryCreateKey(kUser, path)) << path;
        EXPECT_FALSE(platform::RegistryKeyExists(kUser, path)) << path;
    }
}

TEST_F(RegistryTest, EveryCallReadsTheFile) {
    ASSERT_TRUE(platform::RegistryCreateKey(kUser, kKey));
    ASSERT_TRUE(platform::RegistryWriteValue(kUser, kKey, "Инфо", "1"));
    std::string text = ReadFileText(StorePath());
    text.replace(text.find("\"1\""), 3, "\"0\"");
    WriteFileText(StorePath(), text);
    EXPECT_EQ(platform::RegistryReadValue(kUser, kKey, "Инфо"), "0");
}

TEST_F(RegistryTest, TextsWithLineBreaksAndBackslashesComeBackWhole) {
    ASSERT_TRUE(platform::RegistryCreateKey(kUser, kKey));
    const std::string text = "first\nsecond\r\\end\\";
    ASSERT_TRUE(platform::RegistryWriteValue(kUser, kKey, "Text", text));
    EXPECT_EQ(platform::RegistryReadValue(kUser, kKey, "Text"), text);
}

TEST_F(RegistryTest, ADamagedStoreReadsAsMissingAndIsKeptAsideBeforeARewrite) {
    std::filesystem::create_directories(home_.Path() + "/.config/Folivant");
    const std::string damaged = "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE]\n\"Broken=\n";
    WriteFileText(StorePath(), damaged);
    EXPECT_FALSE(platform::RegistryKeyExists(kUser, "SOFTWARE"));
    EXPECT_FALSE(platform::RegistryReadValue(kUser, "SOFTWARE", "Broken").has_value());

    ASSERT_TRUE(platform::RegistryCreateKey(kUser, "SOFTWARE"));
    EXPECT_EQ(ReadFileText(StorePath() + ".bad"), damaged);
    EXPECT_EQ(ReadFileText(StorePath()), "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE]\n");

    // A second damaged file does not replace the first copy.
    WriteFileText(StorePath(), "not a store");
    ASSERT_TRUE(platform::RegistryCreateKey(kUser, "SOFTWARE"));
    EXPECT_EQ(ReadFileText(StorePath() + ".bad"), damaged);
    EXPECT_EQ(ReadFileText(StorePath() + ".bad.1"), "not a store");
}

TEST_F(RegistryTest, ForeignFilesNeverCrash) {
    std::filesystem::create_directories(home_.Path() + "/.config/Folivant");
    const std::string texts[] = {
        std::string("\0\xFF\xFE garbage", 11),    "REGEDIT4\n\"name\"=\"value outside any key\"\n",
        "REGEDIT4\n[HKEY_CLASSES_ROOT\\Other]\n", "REGEDIT4\n[HKEY_CURRENT_USER\\Key]\n\"n\"=dword:00000001\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\Key\n",    "REGEDIT4\n[HKEY_CURRENT_USER\\Key]\n\"n\"=\"unterminated\n",
    };
    for (const std::string& text : texts) {
        WriteFileText(StorePath(), text);
        EXPECT_FALSE(platform::RegistryKeyExists(kUser, "Key"));
        EXPECT_FALSE(platform::RegistryWriteValue(kUser, "Key", "n", "v"));
    }
}

TEST_F(RegistryTest, AStoreThatIsANamedPipeReadsAsDamagedWithoutWaiting) {
    std::filesystem::create_directories(home_.Path() + "/.config/Folivant");
    ASSERT_EQ(mkfifo(StorePath().c_str(), 0600), 0);
    EXPECT_TRUE(FinishesInChild([] {
        return !platform::RegistryReadValue(kUser, "SOFTWARE", "Меню").has_value() &&
               platform::RegistryCreateKey(kUser, "SOFTWARE");
    }));
    EXPECT_TRUE(std::filesystem::is_fifo(StorePath() + ".bad"));
    EXPECT_EQ(ReadFileText(StorePath()), "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE]\n");
}

TEST_F(RegistryTest, WritersInTwoProcessesLoseNothing) {
    ASSERT_TRUE(platform::RegistryCreateKey(kUser, kKey));
    const int kValuesEach = 15;
    std::vector<pid_t> children;
    for (const char* prefix : {"a", "b"}) {
        pid_t child = fork();
        if (child == 0) {
            bool all = true;
            for (int i = 0; i < kValuesEach; ++i)
                all = platform::RegistryWriteValue(kUser, kKey, prefix + std::to_string(i), "v") && all;
            _exit(all ? 0 : 1);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (const char* prefix : {"a", "b"})
        for (int i = 0; i < kValuesEach; ++i)
            EXPECT_EQ(platform::RegistryReadValue(kUser, kKey, prefix + std::to_string(i)), "v") << prefix << i;
}

}  // namespace
