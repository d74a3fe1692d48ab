// The registry stand-in: the store file's format, names without regard to case, keys
// without values, no caching, damaged files kept aside, and writers in two processes.

#include "platform/Registry.h"

#include <filesystem>
#include <optional>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "FinishesInChild.h"
#include "TestEnvironment.h"

namespace {

using platform::RegistryRoot;

// Drives the registry functions and checks them from both sides: through their return values and
// through the text of the store file, which the tests also write, damage or replace directly.
// Calls read the file anew, so such outside edits count at once. A key has to be created before
// values can be written to it. A store that cannot be read as a whole is moved aside at the next
// change, while a single unreadable line stays in place. The tests with a lock or two writers fork
// processes that share the temporary home.
const RegistryRoot kUser = RegistryRoot::CurrentUser;
const char kKey[] = "SOFTWARE\\Kestrova\\Folivant\\1.0";

class RegistryTest : public testing::Test {
protected:
    // Spelled out here instead of asking RegistryFilePath, so that the first test can check that
    // function against it.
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
    // Creating a key of four parts writes a section for each parent as well. Values keep the order
    // in which they were stored, the empty name is written as @, and backslashes and quotes get a
    // backslash in front.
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
    // Finds the existing parent despite the different case, so one section is added and not three.
    ASSERT_TRUE(platform::RegistryCreateKey(kUser, "SOFTWARE\\KESTROVA\\Книги"));
    ASSERT_TRUE(platform::RegistryWriteValue(kUser, "software\\kestrova\\КНИГИ", "Меню", "0"));
    ASSERT_TRUE(platform::RegistryWriteValue(kUser, "Software\\Kestrova\\книги", "МЕНЮ", "1"));
    EXPECT_EQ(platform::RegistryReadValue(kUser, "SOFTWARE\\kestrova\\кНИГИ", "меню"), "1");
    // The second write changed the value and not the name: the first spellings stay for keys and
    // values alike.
    EXPECT_EQ(ReadFileText(StorePath()),
              "REGEDIT4\n"
              "\n[HKEY_CURRENT_USER\\Software]\n"
              "\n[HKEY_CURRENT_USER\\Software\\Kestrova]\n"
              "\n[HKEY_CURRENT_USER\\Software\\Kestrova\\Книги]\n"
              "\"Меню\"=\"1\"\n");
}

// Upper-casing can turn a letter outside ASCII into an ASCII one (ı into I, ſ into S).
TEST_F(RegistryTest, NamesMatchWhereUpperCasingMakesThemAscii) {
    ASSERT_TRUE(platform::RegistryCreateKey(kUser, "Fıleſ"));
    EXPECT_TRUE(platform::RegistryKeyExists(kUser, "FILES"));
    // A counter-check that the folding does not match too much.
    EXPECT_FALSE(platform::RegistryKeyExists(kUser, "FILEZ"));
    ASSERT_TRUE(platform::RegistryWriteValue(kUser, "files", "ſize", "1"));
    EXPECT_EQ(platform::RegistryReadValue(kUser, "FıLES", "SIZE"), "1");
}

TEST_F(RegistryTest, KeysExistWithoutValuesAndValuesNeedTheirKey) {
    EXPECT_FALSE(platform::RegistryKeyExists(kUser, kKey));
    EXPECT_FALSE(platform::RegistryWriteValue(kUser, kKey, "Инфо", "1"));
    // The refused write must not create the key as a side effect.
    EXPECT_FALSE(platform::RegistryKeyExists(kUser, kKey));
    ASSERT_TRUE(platform::RegistryCreateKey(kUser, kKey));
    EXPECT_TRUE(platform::RegistryKeyExists(kUser, kKey));
    // A parent that was never created by name exists too, because creating the longer path made
    // it.
    EXPECT_TRUE(platform::RegistryKeyExists(kUser, "SOFTWARE\\Kestrova"));
    EXPECT_FALSE(platform::RegistryReadValue(kUser, kKey, "Инфо").has_value());
    EXPECT_FALSE(platform::RegistryKeyExists(kUser, "SOFTWARE\\Kestrova\\Folivant\\2.0"));
    EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::ClassesRoot, kKey));
}

TEST_F(RegistryTest, MalformedKeyPathsAreRefused) {
    // An empty part at the start, at the end and in the middle, and a line break, which would
    // split the section line in the store.
    for (const char* path : {"\\SOFTWARE", "SOFTWARE\\", "SOFTWARE\\\\Kestrova", "SOFT\nWARE"}) {
        EXPECT_FALSE(platform::RegistryCreateKey(kUser, path)) << path;
        EXPECT_FALSE(platform::RegistryKeyExists(kUser, path)) << path;
    }
}

TEST_F(RegistryTest, EveryCallReadsTheFile) {
    ASSERT_TRUE(platform::RegistryCreateKey(kUser, kKey));
    ASSERT_TRUE(platform::RegistryWriteValue(kUser, kKey, "Инфо", "1"));
    std::string text = ReadFileText(StorePath());
    // The search text includes the quotes, so it finds the value and not the 1 in the key's name.
    text.replace(text.find("\"1\""), 3, "\"0\"");
    WriteFileText(StorePath(), text);
    EXPECT_EQ(platform::RegistryReadValue(kUser, kKey, "Инфо"), "0");
}

TEST_F(RegistryTest, TextsWithLineBreaksAndBackslashesComeBackWhole) {
    ASSERT_TRUE(platform::RegistryCreateKey(kUser, kKey));
    // A line feed, a lone carriage return and a backslash at the very end, which would escape the
    // closing quote if it were written as it is.
    const std::string text = "first\nsecond\r\\end\\";
    ASSERT_TRUE(platform::RegistryWriteValue(kUser, kKey, "Text", text));
    EXPECT_EQ(platform::RegistryReadValue(kUser, kKey, "Text"), text);
}

TEST_F(RegistryTest, AStoreThatCannotBeReadAtAllReadsAsMissingAndIsKeptAsideBeforeARewrite) {
    // No registry call has run yet, so the folder of the store has to be made by hand here.
    std::filesystem::create_directories(home_.Path() + "/.config/Folivant");
    // No signature line: another program's file, not a store.
    const std::string foreign = "[HKEY_CURRENT_USER\\SOFTWARE]\n\"Меню\"=\"1\"\n";
    WriteFileText(StorePath(), foreign);
    EXPECT_FALSE(platform::RegistryKeyExists(kUser, "SOFTWARE"));
    EXPECT_FALSE(platform::RegistryReadValue(kUser, "SOFTWARE", "Меню").has_value());

    ASSERT_TRUE(platform::RegistryCreateKey(kUser, "SOFTWARE"));
    // The change starts a fresh store, and the foreign text is found unaltered under the .bad
    // name. Reading alone did not need to move it.
    EXPECT_EQ(ReadFileText(StorePath() + ".bad"), foreign);
    EXPECT_EQ(ReadFileText(StorePath()), "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE]\n");

    // A second foreign file does not replace the first copy.
    WriteFileText(StorePath(), "not a store");
    ASSERT_TRUE(platform::RegistryCreateKey(kUser, "SOFTWARE"));
    EXPECT_EQ(ReadFileText(StorePath() + ".bad"), foreign);
    // With .bad taken, the next copy gets a numbered name, so earlier evidence is not overwritten.
    EXPECT_EQ(ReadFileText(StorePath() + ".bad.1"), "not a store");
}

TEST_F(RegistryTest, ForeignFilesNeverCrash) {
    std::filesystem::create_directories(home_.Path() + "/.config/Folivant");
    // The texts with a zero byte are given with a length, since a plain literal would end at that
    // byte. The others break the signature's successor lines: a value before a key, a foreign
    // root, a missing bracket, an empty key part, a missing separator.
    const std::string texts[] = {
        std::string("\0\xFF\xFE garbage", 11),
        "REGEDIT4\n\"name\"=\"value outside any key\"\n",
        "REGEDIT4\n[HKEY_CLASSES_ROOT\\Key]\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\Key\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\\\Key]\n",
        "REGEDIT4\n[HKEY_CURRENT_USERKey]\n",
        std::string("REGEDIT4\n[HKEY_CURRENT_USER\\Key]\0\n", 33),
    };
    for (const std::string& text : texts) {
        WriteFileText(StorePath(), text);
        EXPECT_FALSE(platform::RegistryKeyExists(kUser, "Key")) << text;
        // Refused because the key does not exist in what could be read.
        EXPECT_FALSE(platform::RegistryWriteValue(kUser, "Key", "n", "v")) << text;
    }
}

// A store in which one line cannot be read: the values around it read back, and a rewrite
// keeps the line where it is.
struct DamagedLineCase {
    const char* name;
    // May hold several lines, even whole sections, as long as it leads back to the key that the
    // following value belongs to.
    std::string lines;                 // between "Подписи"="1" and "Инфо"="0" of the key
    // An empty text stands for a value that is there but has another type; nullopt means that the
    // line gives no value at all.
    std::optional<std::string> panel;  // what "Панель" reads as
};

void PrintTo(const DamagedLineCase& c, std::ostream* out) { *out << c.name; }

// RegistryTest already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class DamagedLineTest : public RegistryTest, public testing::WithParamInterface<DamagedLineCase> {};

TEST_P(DamagedLineTest, TheOtherValuesReadBackAndTheLineStaysInPlace) {
    std::filesystem::create_directories(home_.Path() + "/.config/Folivant");
    const std::string section = "[HKEY_CURRENT_USER\\SOFTWARE\\Kestrova\\Folivant\\1.0]\n";
    const std::string head = "REGEDIT4\n\n" + section + "\"Подписи\"=\"1\"\n" + GetParam().lines;
    const std::string tail = "\"Инфо\"=\"0\"\n";
    WriteFileText(StorePath(), head + tail);

    EXPECT_TRUE(platform::RegistryKeyExists(kUser, kKey));
    EXPECT_EQ(platform::RegistryReadValue(kUser, kKey, "Подписи"), "1");
    // Also proves that sections are kept apart: the UnknownSection case stores "9" under this name
    // in another root's key.
    EXPECT_EQ(platform::RegistryReadValue(kUser, kKey, "Инфо"), "0");
    EXPECT_EQ(platform::RegistryReadValue(kUser, kKey, "Панель"), GetParam().panel);

    // Values stored again as they read change nothing; a new one goes behind the last.
    ASSERT_TRUE(platform::RegistryWriteValue(kUser, kKey, "Подписи", "1"));
    ASSERT_TRUE(platform::RegistryWriteValue(kUser, kKey, "Инфо", "0"));
    // Compared byte for byte, so the odd blanks and unreadable lines must come through
    // unnormalized.
    EXPECT_EQ(ReadFileText(StorePath()), head + tail);
    ASSERT_TRUE(platform::RegistryWriteValue(kUser, kKey, "Меню", "1"));
    ASSERT_TRUE(platform::RegistryWriteValue(kUser, kKey, "Подписи", "0"));
    const std::string stored = "\"Подписи\"=\"1\"";
    std::string changed = head + tail + "\"Меню\"=\"1\"\n";
    // Builds the expected file from the old one: the changed value is replaced where it stands,
    // and the new one is behind the last.
    changed.replace(changed.find(stored), stored.size(), "\"Подписи\"=\"0\"");
    EXPECT_EQ(ReadFileText(StorePath()), changed);
    // One bad line is no reason to set the whole store aside.
    EXPECT_FALSE(std::filesystem::exists(StorePath() + ".bad"));
}

// The case names become parts of the test names, so they must be unique and consist of letters and
// digits. In HexOnTwoLines the trailing backslash continues the value on the next line, and both
// lines have to be kept.
INSTANTIATE_TEST_SUITE_P(
    Lines, DamagedLineTest,
    testing::Values(DamagedLineCase{"TrailingBlank", "\"Панель\"=\"1\" \n", "1"},
                    DamagedLineCase{"LeadingBlanks", "  \t\"Панель\" = \"1\"\n", "1"},
                    DamagedLineCase{"Dword", "\"Панель\"=dword:00000001\n", ""},
                    DamagedLineCase{"HexOnTwoLines", "\"Панель\"=hex:01,00,\\\n  00,00\n", ""},
                    DamagedLineCase{"ExpandableText", "\"Панель\"=hex(2):25,00,00,00\n", ""},
                    DamagedLineCase{"UnknownSection",
                                    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrova]\n\"Панель\"=\"1\"\n\"Инфо\"=\"9\"\n\n" +
                                        std::string("[HKEY_CURRENT_USER\\SOFTWARE\\Kestrova\\Folivant\\1.0]\n"),
                                    std::nullopt},
                    DamagedLineCase{"NoEqualsSign", "\"Панель\" \"1\"\n", std::nullopt},
                    DamagedLineCase{"UnterminatedText", "\"Панель\"=\"1\n", std::nullopt},
                    DamagedLineCase{"UnquotedName", "Панель=\"1\"\n", std::nullopt},
                    DamagedLineCase{"TextAfterTheValue", "\"Панель\"=\"1\" ; да\n", std::nullopt}),
    [](const testing::TestParamInfo<DamagedLineCase>& info) { return std::string(info.param.name); });

// Storing a text under the name of a value of another type keeps that value's lines and
// puts the text behind them, where it counts; the next store replaces the text.
TEST_F(RegistryTest, AValueOfAnotherTypeIsKeptWhenItsNameIsStored) {
    std::filesystem::create_directories(home_.Path() + "/.config/Folivant");
    // This store uses CRLF, and the value written below lacks a final line end; the rewrite has to
    // cope with both.
    const std::string head = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Key]\r\n\"Панель\"=hex:01,\\\r\n  02\r\n";
    WriteFileText(StorePath(), head + "\"Инфо\"=\"0\"");

    // The name is stored in capitals, yet the file ends up with the spelling of the existing
    // value.
    ASSERT_TRUE(platform::RegistryWriteValue(kUser, "Key", "ПАНЕЛЬ", "1"));
    EXPECT_EQ(platform::RegistryReadValue(kUser, "Key", "Панель"), "1");
    ASSERT_TRUE(platform::RegistryWriteValue(kUser, "Key", "Панель", "0"));
    ASSERT_TRUE(platform::RegistryWriteValue(kUser, "Key", "Меню", "1"));

    // The hex lines are intact with a single text line behind them, so the second store replaced
    // the first text. The last old line has received its missing CRLF before the new value was
    // added.
    EXPECT_EQ(ReadFileText(StorePath()), head + "\"Панель\"=\"0\"\r\n\"Инфо\"=\"0\"\r\n\"Меню\"=\"1\"\r\n");
}

TEST_F(RegistryTest, AStoreThatIsANamedPipeReadsAsDamagedWithoutWaiting) {
    std::filesystem::create_directories(home_.Path() + "/.config/Folivant");
    // Opening a pipe that nobody writes to would normally wait, so the calls run in a child and a
    // hang would not stop the whole run.
    ASSERT_EQ(mkfifo(StorePath().c_str(), 0600), 0);
    EXPECT_TRUE(FinishesInChild([] {
        return !platform::RegistryReadValue(kUser, "SOFTWARE", "Меню").has_value() &&
               platform::RegistryCreateKey(kUser, "SOFTWARE");
    }));
    // The copy kept aside is itself a pipe, so the store was moved under the new name and not read
    // and copied.
    EXPECT_TRUE(std::filesystem::is_fifo(StorePath() + ".bad"));
    EXPECT_EQ(ReadFileText(StorePath()), "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE]\n");
}

// A store far larger than any the program writes (a sparse file of 64 GB, one just over
// 16 MB) is never read into memory: it reads as missing and is kept aside before the
// first rewrite, as one that cannot be read.
TEST_F(RegistryTest, AHugeStoreReadsAsOneThatCannotBeReadWithoutACrash) {
    std::filesystem::create_directories(home_.Path() + "/.config/Folivant");
    const std::string section = "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE]\n\"Меню\"=\"1\"\n";
    // The second size is 16 * 1024 * 1024 + 1 = 16777217 bytes, a single byte over 16 MB.
    for (uint64_t size : {uint64_t{64} << 30, uint64_t{16} * 1024 * 1024 + 1}) {
        SCOPED_TRACE(size);
        WriteFileText(StorePath(), section);
        // truncate lengthens the file with a hole that takes up almost no disk space. The valid
        // store text remains at the front, so it is the size that makes the store unreadable.
        ASSERT_EQ(truncate(StorePath().c_str(), static_cast<off_t>(size)), 0);
        EXPECT_FALSE(platform::RegistryKeyExists(kUser, "SOFTWARE"));
        EXPECT_FALSE(platform::RegistryReadValue(kUser, "SOFTWARE", "Меню").has_value());
        ASSERT_TRUE(platform::RegistryCreateKey(kUser, "SOFTWARE"));
        EXPECT_EQ(std::filesystem::file_size(StorePath() + ".bad"), size);
        EXPECT_EQ(ReadFileText(StorePath()), "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE]\n");
        // Frees the name for the second round, whose copy would otherwise get a numbered one.
        std::filesystem::remove(StorePath() + ".bad");
    }
}

// Another process holds the store's lock and does not let go: a change gives up after its
// wait, writes nothing and sets nothing aside; the next one tries once; once the lock is
// free, changes go through again.
TEST_F(RegistryTest, AChangeGivesUpOnALockHeldTooLongAndSetsNothingAside) {
    ASSERT_TRUE(platform::RegistryCreateKey(kUser, kKey));
    const std::string before = ReadFileText(StorePath());
    // Two pipes order the processes: held reports that the child has the lock, release tells the
    // child that it may finish.
    int held[2], release[2];
    ASSERT_EQ(pipe(held), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        // The lock sits on a file of its own beside the store, not on the store itself.
        const int lock = open((StorePath() + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
        char signal = lock >= 0 && flock(lock, LOCK_EX) == 0 ? 'y' : 'n';
        (void)!write(held[1], &signal, 1);
        (void)!read(release[0], &signal, 1);
        // _exit skips destructors and GoogleTest's cleanup, which in the child would delete the
        // temporary home that the parent still uses. Ending the process also drops the lock.
        _exit(0);
    }
    char signal = 0;
    // Blocks until the child has reported, so that the writes below are sure to meet a held lock.
    ASSERT_EQ(read(held[0], &signal, 1), 1);
    ASSERT_EQ(signal, 'y');
    // In a child of its own, so that the give-up stays there.
    EXPECT_TRUE(FinishesInChild([] {
        // The first write waits and gives up, the second tries once. Reading goes through while
        // the lock is held and finds no value, as neither write took effect.
        return !platform::RegistryWriteValue(kUser, kKey, "Меню", "0") &&
               !platform::RegistryWriteValue(kUser, kKey, "Инфо", "1") &&
               platform::RegistryReadValue(kUser, kKey, "Меню") == std::nullopt;
    }));
    EXPECT_EQ(ReadFileText(StorePath()), before);
    EXPECT_FALSE(std::filesystem::exists(StorePath() + ".bad"));
    (void)!write(release[1], &signal, 1);
    // Once the child has been reaped its lock is gone, so the write after this cannot meet it by
    // chance.
    waitpid(holder, nullptr, 0);
    EXPECT_TRUE(platform::RegistryWriteValue(kUser, kKey, "Меню", "0"));
    EXPECT_EQ(platform::RegistryReadValue(kUser, kKey, "Меню"), "0");
}

TEST_F(RegistryTest, WritersInTwoProcessesLoseNothing) {
    ASSERT_TRUE(platform::RegistryCreateKey(kUser, kKey));
    const int kValuesEach = 15;
    std::vector<pid_t> children;
    for (const char* prefix : {"a", "b"}) {
        pid_t child = fork();
        if (child == 0) {
            bool all = true;
            // The call stands left of &&, so a failed write does not stop the later ones from
            // running, and the result still remembers the failure.
            for (int i = 0; i < kValuesEach; ++i)
                all = platform::RegistryWriteValue(kUser, kKey, prefix + std::to_string(i), "v") && all;
            _exit(all ? 0 : 1);
        }
        children.push_back(child);
    }
    // Both writers have to be finished before the values are counted; exit status 0 means that the
    // child's 15 writes succeeded.
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // All 30 values must be there. A change rewrites the store as a whole, so if two writers could
    // read the same old text, the later one would wipe out the other's value.
    for (const char* prefix : {"a", "b"})
        for (int i = 0; i < kValuesEach; ++i)
            EXPECT_EQ(platform::RegistryReadValue(kUser, kKey, prefix + std::to_string(i)), "v") << prefix << i;
}

}  // namespace
