// The shared free routines: titles, the command line, conversions, folders, the registry
// routines under the root they are given, and the error box.

#include "core/Miscella.h"

#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "platform/Desktop.h"
#include "platform/Registry.h"

namespace {

using platform::RegistryRoot;

// Checks the Miscella routines against tables of inputs and results, and the registry routines
// against a store in a temporary home. The command line and the error box are shared by the whole
// process, so their fixtures put them back after each test. The registry tests need this key to
// exist before they write values, which their fixture sees to.
const char kKey[] = "SOFTWARE\\Kestrova\\Folivant\\1.0";

// Also used for the ProgramDir table, where title holds the expected folder.
struct TitleCase {
    const char* path;
    const char* title;
};

// The title runs from the last slash to the last dot, and a name without a dot is kept whole. When
// the last dot stands in a folder, as in "my.books/README", the title is empty.
TEST(ExtractTitle, FollowsTheTitleTable) {
    const TitleCase cases[] = {
        {"/home/anna/Books/War and Peace.txt", "War and Peace"},
        {"/home/anna/Books/archive.tar.gz", "archive.tar"},
        {"notes.txt", "notes"},
        {"/home/anna/Books/README", "README"},
        {"/home/anna/Books/.profile", ""},
        {"/home/anna/my.books/README", ""},
        {"/home/anna/Books/", ""},
        {"", ""},
        {"/home/anna/Книги/Война и мир.rtf", "Война и мир"},
    };
    for (const TitleCase& c : cases) EXPECT_EQ(Miscella::ExtractTitle(c.path), c.title) << c.path;
}

struct NumberCase {
    const char* text;
    bool flag;
    int32_t value;
};

// Leading blanks, a sign and the hexadecimal prefixes "0x", "x" and "$" are accepted; trailing
// blanks and tabs are not. Text that is no number or does not fit gives 0. Hexadecimal digits may
// fill all 32 bits, so "$FFFFFFFF" is -1, while decimal 2147483648 is refused. The flag is true
// exactly when the number is not 0, hence also for "2" and "-1".
TEST(TextToNumber, FlagAndIntegerFollowTheGrammar) {
    const NumberCase cases[] = {
        {"1", true, 1},
        {"2", true, 2},
        {"-1", true, -1},
        {"0", false, 0},
        {"", false, 0},
        {"  1", true, 1},
        {"1 ", false, 0},
        {"\t1", false, 0},
        {"abc", false, 0},
        {"10", true, 10},
        {"0x1F", true, 31},
        {"$1f", true, 31},
        {"$0", false, 0},
        {"x", false, 0},
        {"2147483647", true, 2147483647},
        {"2147483648", false, 0},
        {"-2147483648", true, -2147483647 - 1},
        {"-2147483649", false, 0},
        {"$FFFFFFFF", true, -1},
        {"$100000000", false, 0},
        {"-$10", true, -16},
        {"+7", true, 7},
        {"+-7", false, 0},
        {"-", false, 0},
        {"X10", true, 16},
        {"0X10", true, 16},
        {"$", false, 0},
        {"1.5", false, 0},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(Miscella::TextToFlag(c.text), c.flag) << '"' << c.text << '"';
        EXPECT_EQ(Miscella::TextToIntOrZero(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(IntToText, GivesPlainDecimalDigits) {
    EXPECT_EQ(Miscella::IntToText(0), "0");
    EXPECT_EQ(Miscella::IntToText(-15), "-15");
    EXPECT_EQ(Miscella::IntToText(1234567), "1234567");
    // Written as a difference because the literal 2147483648 does not fit an int.
    EXPECT_EQ(Miscella::IntToText(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(Miscella::FlagToText(true), "1");
    EXPECT_EQ(Miscella::FlagToText(false), "0");
}

class CommandLineTest : public testing::Test {
protected:
    void TearDown() override { platform::SetCommandLine(saved_); }
    // Copied while the fixture is constructed, before the test body replaces the command line.
    std::vector<std::string> saved_ = platform::CommandLine();
};

// The first argument is the program and is left out. A path with a blank that arrived as two
// arguments is whole again after joining, and quotes around a path are removed.
TEST_F(CommandLineTest, JoinParamsJoinsArgumentsWithBlanksAndDropsQuotes) {
    platform::SetCommandLine({"/opt/folivant/folivant", "/home/anna/My", "Books/base.trdb"});
    EXPECT_EQ(Miscella::JoinParams(), "/home/anna/My Books/base.trdb");
    platform::SetCommandLine({"/opt/folivant/folivant", "\"/home/anna/My Books/base.trdb\""});
    EXPECT_EQ(Miscella::JoinParams(), "/home/anna/My Books/base.trdb");
    platform::SetCommandLine({"/opt/folivant/folivant"});
    EXPECT_EQ(Miscella::JoinParams(), "");
}

// A program directly under the root gives an empty text, not "/", just like a name without a
// folder.
TEST_F(CommandLineTest, ProgramDirIsTheExecutablesFolderWithItsSlash) {
    const TitleCase cases[] = {
        {"/Prog/app", "/Prog/"},
        {"/opt/folivant/bin/folivant", "/opt/folivant/bin/"},
        {"/app", ""},
        {"app", ""},
        {"", ""},
    };
    for (const TitleCase& c : cases) {
        platform::SetCommandLine({c.path});
        EXPECT_EQ(Miscella::ProgramDir(), c.title) << c.path;
    }
}

TEST(CommandLine, StartsWithTheExecutablesFullPath) {
    char program[] = "folivant";
    char argument[] = "base.trdb";
    char* argv[] = {program, argument};
    std::vector<std::string> saved = platform::CommandLine();
    platform::SetCommandLine(2, argv);
    std::vector<std::string> arguments = platform::CommandLine();
    // Restored before the checks, because a failing ASSERT leaves the test at once and would skip
    // it.
    platform::SetCommandLine(saved);
    ASSERT_EQ(arguments.size(), 2u);
    EXPECT_EQ(arguments[0], platform::ExecutablePath());
    EXPECT_EQ(arguments[0].front(), '/');
    EXPECT_EQ(arguments[1], "base.trdb");
}

TEST(DocumentsDir, IsTheDocumentsFolderOfTheHome) {
    TempHome home;
    EXPECT_EQ(Miscella::DocumentsDir(), home.Documents());
}

TEST(UserNameOrDefault, IsNeverEmpty) { EXPECT_FALSE(Miscella::UserNameOrDefault().empty()); }

class RegistryRoutinesTest : public testing::Test {
protected:
    // WriteRegText does not create keys, so the key must be there first. home_ is already
    // constructed at this point, which places the store in the temporary home.
    void SetUp() override { ASSERT_TRUE(Miscella::CreateRegKey(RegistryRoot::CurrentUser, kKey)); }
    TempHome home_;
};

// 2002 bytes is the longest text that comes back whole; the empty text is a valid value too.
TEST_F(RegistryRoutinesTest, ReadRegTextGivesTextsUpTo2002BytesWhole) {
    for (size_t length : {size_t{0}, size_t{1}, size_t{300}, size_t{2002}}) {
        std::string text(length, 'a');
        ASSERT_TRUE(Miscella::WriteRegText(RegistryRoot::CurrentUser, kKey, "Инфо", text));
        EXPECT_EQ(Miscella::ReadRegText(RegistryRoot::CurrentUser, kKey, "Инфо"), text) << length;
    }
}

// A missing value, a missing key and a text of 2003 bytes all look the same to the caller: an
// empty text, not a shortened one.
TEST_F(RegistryRoutinesTest, ReadRegTextGivesEmptyTextForTooLongMissingOrUnreadable) {
    // A value longer than the read buffer, stored by another writer.
    ASSERT_TRUE(platform::RegistryWriteValue(RegistryRoot::CurrentUser, kKey, "Long", std::string(2003, 'b')));
    EXPECT_EQ(Miscella::ReadRegText(RegistryRoot::CurrentUser, kKey, "Long"), "");
    EXPECT_EQ(Miscella::ReadRegText(RegistryRoot::CurrentUser, kKey, "Missing"), "");
    EXPECT_EQ(Miscella::ReadRegText(RegistryRoot::CurrentUser, "SOFTWARE\\Nobody", "Инфо"), "");
}

TEST_F(RegistryRoutinesTest, WriteRegTextBelowAMissingKeyCreatesNothing) {
    EXPECT_FALSE(Miscella::WriteRegText(RegistryRoot::CurrentUser, "SOFTWARE\\Nobody\\1.0", "Меню", "1"));
    EXPECT_FALSE(Miscella::RegKeyExists(RegistryRoot::CurrentUser, "SOFTWARE\\Nobody\\1.0"));
    // The parent key must not be left behind either.
    EXPECT_FALSE(Miscella::RegKeyExists(RegistryRoot::CurrentUser, "SOFTWARE\\Nobody"));
}

TEST_F(RegistryRoutinesTest, WriteRegTextCutsALongTextAtAWholeCharacter) {
    // 2001 bytes and the two of "Ж" make 2003, one more than the limit of 2002, so the whole
    // letter is dropped and 2001 bytes remain.
    std::string text = std::string(2001, 'c') + "Жизнь";
    ASSERT_TRUE(Miscella::WriteRegText(RegistryRoot::CurrentUser, kKey, "МаксЛинн", text));
    EXPECT_EQ(Miscella::ReadRegText(RegistryRoot::CurrentUser, kKey, "МаксЛинн"), std::string(2001, 'c'));
}

// The comparison ignores case for Cyrillic names as well as Latin ones.
TEST_F(RegistryRoutinesTest, KeysAndValuesMatchWithoutRegardToCase) {
    ASSERT_TRUE(Miscella::WriteRegText(RegistryRoot::CurrentUser, kKey, "Подписи", "1"));
    EXPECT_TRUE(Miscella::RegKeyExists(RegistryRoot::CurrentUser, "software\\kestrova\\FOLIVANT\\1.0"));
    EXPECT_EQ(Miscella::ReadRegText(RegistryRoot::CurrentUser, "Software\\KESTROVA\\Folivant\\1.0", "ПОДПИСИ"), "1");
}

TEST_F(RegistryRoutinesTest, TheRootSelectsTheStore) {
    EXPECT_FALSE(Miscella::RegKeyExists(RegistryRoot::ClassesRoot, kKey));
    ASSERT_TRUE(Miscella::CreateRegKey(RegistryRoot::ClassesRoot, ".trdb"));
    // An empty value name means the key's default value, which the file below writes as "@".
    ASSERT_TRUE(Miscella::WriteRegText(RegistryRoot::ClassesRoot, ".trdb", "", "LectorineDatafile"));
    EXPECT_EQ(Miscella::ReadRegText(RegistryRoot::ClassesRoot, ".trdb", ""), "LectorineDatafile");
    EXPECT_FALSE(Miscella::RegKeyExists(RegistryRoot::CurrentUser, ".trdb"));
    EXPECT_EQ(ReadFileText(home_.Path() + "/.local/share/Folivant/HKEY_CLASSES_ROOT.reg"),
              "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\.trdb]\n@=\"LectorineDatafile\"\n");
}

class ErrorBoxTest : public testing::Test {
protected:
    // The installed boxes refer to locals of the tests, so none may stay installed after its test.
    void TearDown() override { Miscella::SetErrorBox(nullptr); }
};

TEST_F(ErrorBoxTest, ShowErrorUsesTheInstalledBoxWithItsCaption) {
    std::vector<std::pair<std::string, std::string>> shown;
    Miscella::SetErrorBox(
        [&](const std::string& text, const std::string& caption) { shown.emplace_back(text, caption); });
    Miscella::ShowError("Сбой чтения файла данных");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, "Сбой чтения файла данных");
    EXPECT_EQ(shown[0].second, "Ошибка :");
}

TEST_F(ErrorBoxTest, ShowErrorCutsTextsBeyond4096Bytes) {
    std::string shown;
    Miscella::SetErrorBox([&](const std::string& text, const std::string&) { shown = text; });
    // 4095 bytes and a two-byte letter make 4097, over the limit of 4096; the cut falls back to
    // 4095 rather than keep half a letter.
    Miscella::ShowError(std::string(4095, 'e') + "ЖЖ");
    EXPECT_EQ(shown, std::string(4095, 'e'));
}

TEST_F(ErrorBoxTest, ShowErrorWritesToStandardErrorWithoutABox) {
    testing::internal::CaptureStderr();
    Miscella::ShowError("Сбой записи в файл данных");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Ошибка : Сбой записи в файл данных\n");
}

TEST(CutToBytes, NeverSplitsACharacter) {
    const std::string word = "Жар";  // two bytes a letter
    EXPECT_EQ(Miscella::CutToBytes(word, 6), word);
    // Byte 5 is the first half of "р", so the cut moves back to 4; with a limit of 1 not even "Ж"
    // fits.
    EXPECT_EQ(Miscella::CutToBytes(word, 5), "Жа");
    EXPECT_EQ(Miscella::CutToBytes(word, 4), "Жа");
    EXPECT_EQ(Miscella::CutToBytes(word, 3), "Ж");
    EXPECT_EQ(Miscella::CutToBytes(word, 1), "");
    EXPECT_EQ(Miscella::CutToBytes("a€b", 3), "a");  // the euro sign takes three bytes
    EXPECT_EQ(Miscella::CutToBytes("a€b", 4), "a€");
    // Windows-1251 bytes are not UTF-8: they are cut at the byte count.
    EXPECT_EQ(Miscella::CutToBytes("\xC6\xE0\xF0", 2), "\xC6\xE0");
    // "её" and "Д»" (of "Д»а") look like the start of a UTF-8 sequence, but the text is not UTF-8.
    EXPECT_EQ(Miscella::CutToBytes("\xE5\xB8\xEA", 1), "\xE5");
    // The first two bytes alone would be valid UTF-8; the \xE0 at the end, with nothing after it,
    // is what makes the text something else. The whole text must be examined, not just the bytes
    // around the cut.
    EXPECT_EQ(Miscella::CutToBytes("\xC4\xBB\xE0", 1), "\xC4");
}

TEST(CutToCharacters, CountsCodePointsOfUtf8AndBytesOfAnyOtherText) {
    EXPECT_EQ(Miscella::CutToCharacters("Жар", 3), "Жар");
    EXPECT_EQ(Miscella::CutToCharacters("Жар", 2), "Жа");
    // Three characters but seven bytes: one for "a" and three each for the other two.
    EXPECT_EQ(Miscella::CutToCharacters("a€書b", 3), "a€書");
    EXPECT_EQ(Miscella::CutToCharacters("Жар", 0), "");
    EXPECT_EQ(Miscella::CutToCharacters("\xC6\xE0\xF0", 2), "\xC6\xE0");
}

}  // namespace
