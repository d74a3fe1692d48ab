// Which files are taken as a database: a book of a database's length (104 + 228·n bytes)
// is refused by its content and stays byte for byte as it was through every operation; a
// database of either writer is taken whatever its name.

#include "database/DatabaseFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "TestEnvironment.h"
#include "TrdbBytes.h"
#include "WithoutRoot.h"
#include "database/BookmarkRecords.h"
#include "database/NotADatabase.h"
#include "database/ViewHeaderFile.h"

namespace {

const HeaderFields kLook{0, 10, 20, 800, 600, "DejaVu Sans", 11, 0, -16777208, -16777201};

// The next length of a database's shape from size up.
size_t DatabaseLengthFrom(size_t size) {
    if (size <= 104) return 104;
    return 104 + (size - 104 + 227) / 228 * 228;
}

// A book padded with its own kind of filler (blanks, line ends) to a database's length.
Bytes PaddedBook(Bytes book, uint8_t filler) {
    book.resize(DatabaseLengthFrom(book.size()), filler);
    return book;
}

// A ZIP archive made a database's length by its comment, still a valid archive.
Bytes PaddedZip(Bytes zip) {
    const size_t end = zip.size() - 22;  // the end-of-central-directory record, no comment yet
    EXPECT_EQ(Bytes(zip.begin() + end, zip.begin() + end + 4), (Bytes{'P', 'K', 5, 6}));
    const size_t padded = DatabaseLengthFrom(zip.size());
    const size_t comment = padded - zip.size();
    zip[end + 20] = static_cast<uint8_t>(comment);
    zip[end + 21] = static_cast<uint8_t>(comment >> 8);
    zip.resize(padded, ' ');
    return zip;
}

Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A short note in Russian, exactly 560 or 332 bytes of UTF-8.
Bytes Note(size_t length) {
    std::string text = "Записка. Купить хлеба, молока и чаю; позвонить Ивану Петровичу до вечера.\n";
    while (text.size() < length) text += "И не забыть про письмо. ";
    text.resize(length - 1, ' ');
    return TextBytes(text + "\n");
}

class DatabaseFileTest : public testing::Test {
protected:
    // Runs every operation on the file; true when none of them changed a byte of it and
    // nothing was taken from it.
    bool UntouchedByEveryOperation(const std::string& path) {
        const Bytes before = ReadFileBytes(path);
        platform::File database;
        bool untouched = !trdb::OpenDatabase(database, path, platform::FileAccess::ReadWrite) &&
                         !trdb::OpenDatabase(database, path, platform::FileAccess::ReadOnly);
        trdb::BookRecord book{"/home/anna/Книги/Сказка.txt", 1, 0};
        untouched &= AddBookmarkRecord(path, book, 7, ViewHeaderOf(kLook)) == RecordOutcome::WriteFailed;
        untouched &= RewriteBookmarkRecord(path, book, 0, 1, 7, ViewHeaderOf(kLook)) == RecordOutcome::WriteFailed;
        WriteViewHeaderFile(path, ViewHeaderOf(kLook));
        untouched &= !ReadViewHeaderFile(path).has_value();
        int listed = 0;
        ListBookmarkRecords(path, book.FileName, [&](const trdb::BookRecord&, const std::string&) { ++listed; });
        ListBookRecords(path, [&](const std::string&, const std::string&) { ++listed; });
        return untouched && listed == 0 && ReadFileBytes(path) == before;
    }

    TempHome home_;
};

TEST_F(DatabaseFileTest, BooksOfADatabasesLengthAreRefusedAndLeftAsTheyWere) {
    const struct {
        const char* what;
        const char* name;
        Bytes bytes;
    } books[] = {
        {"a note of 560 bytes", "Записка.txt", Note(560)},
        {"a note of 332 bytes", "Записка короткая.txt", Note(332)},
        {"a UTF-8 story", "Рассказ.txt", PaddedBook(ReadFileBytes(TestDataPath("story.txt")), ' ')},
        {"a Windows-1251 story", "Рассказ-1251.txt", PaddedBook(ReadFileBytes(TestDataPath("story-cp1251.txt")), ' ')},
        {"an RTF story", "Рассказ.rtf", PaddedBook(ReadFileBytes(TestDataPath("story-richedit.rtf")), '\n')},
        {"a FictionBook", "Книга.fb2", PaddedBook(ReadFileBytes(TestDataPath("every-element-utf8.fb2")), '\n')},
        {"a zipped FictionBook", "Книга.fb2.zip", PaddedZip(ReadFileBytes(TestDataPath("every-element.fb2.zip")))},
    };
    for (const auto& book : books) {
        SCOPED_TRACE(book.what);
        ASSERT_EQ((book.bytes.size() - 104) % 228, 0u) << book.bytes.size();
        const std::string path = home_.File(book.name);
        WriteFileBytes(path, book.bytes);
        EXPECT_FALSE(trdb::IsDatabaseFile(path));
        EXPECT_TRUE(NotADatabaseMessage(path, DatabaseRole::InUse).has_value());
        EXPECT_TRUE(UntouchedByEveryOperation(path));
    }
}

// Each field that no writer leaves outside its range makes a file of the right length a
// foreign one, unless it is named as a database.
TEST_F(DatabaseFileTest, OneFieldOutOfItsRangeMakesAFileForeignUnlessNamedAsADatabase) {
    const Bytes record = RecordByHand("/home/anna/Книги/Сказка.txt", 1, 3);
    const struct {
        const char* what;
        size_t offset;  // into a header and two records
        uint8_t value;
    } cases[] = {
        {"Maximized 2", 0, 2},
        {"FontBold 2", 92, 2},
        {"a font name of 65", 20, 65},
        {"a first name of 223", 104, 223},
        {"a last InUse of 2", 104 + 228 + 223, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = Concat({HeaderByHand(kLook), record, record});
        file[c.offset] = c.value;
        const std::string foreign = home_.File("закладки");
        WriteFileBytes(foreign, file);
        EXPECT_FALSE(trdb::IsDatabaseFile(foreign));
        EXPECT_TRUE(UntouchedByEveryOperation(foreign));
        const std::string named = home_.File("закладки.TRDB");
        WriteFileBytes(named, file);
        EXPECT_TRUE(trdb::IsDatabaseFile(named));
        EXPECT_FALSE(NotADatabaseMessage(named, DatabaseRole::InUse).has_value());
    }
}

TEST_F(DatabaseFileTest, DatabasesOfBothWritersAreTakenWithoutTheirExtension) {
    // This program: a look and records written by the operations themselves.
    const std::string ours = home_.File("наши закладки.trdb");
    trdb::BookRecord tale{"/home/anna/Книги/Сказка.txt", 0, 0};
    trdb::ViewHeader bold = ViewHeaderOf(kLook);
    bold.Maximized = 1;
    bold.FontBold = 1;
    ASSERT_EQ(AddBookmarkRecord(ours, tale, 12, bold), RecordOutcome::Done);
    ASSERT_EQ(RewriteBookmarkRecord(ours, tale, 0, 0, 12, bold), RecordOutcome::Done);
    ASSERT_EQ(AddBookmarkRecord(ours, tale, 40, bold), RecordOutcome::Done);
    // The designed writer on Windows: gaps and the bytes behind a name are what its memory
    // held, the names in Windows-1251.
    Bytes windows = HeaderByHand({1, -4, -4, 1288, 1000, "Times New Roman", 12, 1, 0x000000, -16777201});
    for (size_t gap : {1, 2, 3, 85, 86, 87, 93, 94, 95}) windows[gap] = 0xCC;
    windows[21 + 15] = 0xCD;
    for (const auto& [name, inUse] :
         {std::pair{"C:\\\xCA\xED\xE8\xE3\xE8\\\xD1\xEA\xE0\xE7\xEA\xE0.txt", 1}, std::pair{"D:\\books\\war.rtf", 0}}) {
        Bytes record = RecordByHand(name, static_cast<uint8_t>(inUse), 77);
        for (size_t i = 1 + std::strlen(name); i < 223; ++i) record[i] = static_cast<uint8_t>(0xA0 + i % 16);
        Append(windows, record);
    }
    const struct {
        const char* what;
        Bytes bytes;
        size_t lengthAfterAdd;  // the add takes a free slot or appends
    } databases[] = {
        {"this program's", ReadFileBytes(ours), 560},
        {"the designed program's", windows, 560},
        {"a header never written before a record", Concat({Bytes(104, 0), RecordByHand("/книга.txt", 1, 5)}), 560},
        {"a header alone", HeaderByHand(kLook), 332},
        {"an empty file", Bytes{}, 332},
    };
    for (const auto& database : databases) {
        SCOPED_TRACE(database.what);
        const std::string path = home_.File("закладки.bak");
        WriteFileBytes(path, database.bytes);
        EXPECT_TRUE(trdb::IsDatabaseFile(path));
        EXPECT_FALSE(NotADatabaseMessage(path, DatabaseRole::InUse).has_value());
        trdb::BookRecord book{"/home/anna/Книги/Другая.txt", 0, 0};
        EXPECT_EQ(AddBookmarkRecord(path, book, 9, ViewHeaderOf(kLook)), RecordOutcome::Done);
        const Bytes after = ReadFileBytes(path);
        ASSERT_EQ(after.size(), database.lengthAfterAdd);
        const Bytes added = WrittenRecord(book.FileName, 1, 9);
        EXPECT_TRUE(std::search(after.begin(), after.end(), added.begin(), added.end()) != after.end());
    }
}

}  // namespace

namespace {

// A link is judged by the file it leads to: a link named as a database that leads to a
// book is refused; a link with any name that leads to a database is one.
TEST(DatabaseLinkTest, ALinkIsJudgedByTheFileItLeadsTo) {
    TempHome home;
    const std::string book = home.File("Записка.txt");
    WriteFileBytes(book, Note(560));
    const std::string linkToBook = home.File("закладки.trdb");
    ASSERT_EQ(symlink(book.c_str(), linkToBook.c_str()), 0);
    EXPECT_FALSE(trdb::IsDatabaseFile(linkToBook));
    trdb::BookRecord tale{"/home/anna/Книги/Сказка.txt", 0, 0};
    EXPECT_EQ(AddBookmarkRecord(linkToBook, tale, 3, ViewHeaderOf(kLook)), RecordOutcome::WriteFailed);
    EXPECT_EQ(ReadFileBytes(book), Note(560));

    const std::string database = home.File("Закладки/anna.trdb");
    std::filesystem::create_directories(home.File("Закладки"));
    WriteFileBytes(database, Bytes(104, 0));
    const std::string linkToDatabase = home.File("закладки на каждый день");
    ASSERT_EQ(symlink(database.c_str(), linkToDatabase.c_str()), 0);
    EXPECT_TRUE(trdb::IsDatabaseFile(linkToDatabase));
    EXPECT_EQ(AddBookmarkRecord(linkToDatabase, tale, 3, ViewHeaderOf(kLook)), RecordOutcome::Done);
    EXPECT_EQ(ReadFileBytes(database), Concat({Bytes(104, 0), WrittenRecord(tale.FileName, 1, 3)}));
}

}  // namespace

namespace {

// A database the user may only read (a read-only mount, a file of another user's): the
// resume line, the lists and the header are read from it; a write fails as reported and
// leaves it as it was.
TEST(ReadOnlyDatabaseTest, ReadingNeedsOnlyTheRightToRead) {
    TempHome home;
    ASSERT_EQ(chmod(home.Path().c_str(), 0755), 0);
    const std::string path = home.File("ivan.trdb");
    const std::string war = "/home/ivan/Книги/Война и мир.txt";
    const Bytes start = Concat({HeaderByHand(kLook), RecordByHand(war, 1, 40)});
    WriteFileBytes(path, start);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    EXPECT_TRUE(WithoutRoot([&] {
        platform::File database;
        if (database.OpenExisting(path, platform::FileAccess::ReadWrite)) return false;  // really refused
        trdb::BookRecord book{war, 1, 0};
        if (!trdb::OpenDatabaseAtLeastToRead(database, path) ||
            LookUpResumeLine(database, book) != RecordOutcome::Done || book.Line != 40)
            return false;
        database.Close();
        int listed = 0;
        ListBookmarkRecords(path, war, [&](const trdb::BookRecord&, const std::string&) { ++listed; });
        ListBookRecords(path, [&](const std::string&, const std::string&) { ++listed; });
        const std::optional<trdb::ViewHeader> header = ReadViewHeaderFile(path);
        return listed == 2 && header && header->FontName == "DejaVu Sans" &&
               AddBookmarkRecord(path, book, 55, ViewHeaderOf(kLook)) == RecordOutcome::WriteFailed;
    }));
    EXPECT_EQ(ReadFileBytes(path), start);
}

}  // namespace
