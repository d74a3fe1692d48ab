// The record operations on database files built byte by byte, compared byte by byte.

#include "database/BookmarkRecords.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "HeldByAnotherProcess.h"
#include "FinishesInChild.h"
#include "TestEnvironment.h"
#include "TrdbBytes.h"
#include "platform/File.h"

namespace {

using platform::FileOperation;

// Tests lay out a database as a 104-byte header followed by 228-byte records, run the add,
// rewrite, list or resume-line operations on it, and compare the bytes, the outcome and the fields
// of the book. The fixture's helpers pass book_ to the operations, so a write changes the InUse
// and Line that later steps of the same test see. Failures come from a static fault hook, from a
// second handle on the file or from another process, and must end in an outcome value with no
// message shown.
const std::string kTale = "/home/anna/Books/Tale.txt";
const std::string kTaleLower = "/home/anna/books/tale.txt";
const std::string kOther = "/home/anna/Books/Other.rtf";
const HeaderFields kViewFields{0, 10, 20, 800, 600, "DejaVu Sans", 11, 0, -16777208, -16777201};

// Differs from the header that kViewFields gives, so a comparison that starts with it also proves
// that the operation left an existing header alone.
const Bytes kZeroHeader(104, 0);

class BookmarkRecordsTest : public testing::Test {
protected:
    void TearDown() override {
        // The hook is set through a static call and would outlive this test, and the one from
        // FailRead holds a pointer to this fixture.
        platform::File::SetFaultHook(nullptr);
        EXPECT_TRUE(errors_.shown.empty());
        // Whatever the writers did, the file's length stays whole.
        if (wrote_ && access(path_.c_str(), F_OK) == 0) {
            // Whole lengths are 0 and 104 + 228·n, such as 332 and 560. The test for 104 comes
            // before the subtraction, which would wrap below it. wrote_ keeps the check off files
            // that a test only read, such as one of 559 bytes with a partial piece at its end.
            size_t length = ReadFileBytes(path_).size();
            EXPECT_TRUE(length == 0 || (length >= 104 && (length - 104) % 228 == 0)) << length << " bytes";
        }
    }

    RecordOutcome Add(int32_t position) {
        wrote_ = true;
        return AddBookmarkRecord(path_, book_, position, ViewHeaderOf(kViewFields));
    }
    // ordinal counts from 0 over the live bookmarks of the book in file order; one past the last
    // appends a record instead. An inUse of 0 turns the record into a free slot, which is how a
    // bookmark is deleted.
    RecordOutcome Rewrite(uint32_t ordinal, uint8_t inUse, int32_t position) {
        wrote_ = true;
        return RewriteBookmarkRecord(path_, book_, ordinal, inUse, position, ViewHeaderOf(kViewFields));
    }
    // The lists keep their outcome in listed_.
    std::vector<std::pair<std::string, int32_t>> Bookmarks() {
        std::vector<std::pair<std::string, int32_t>> found;
        // Matches are handed over while the file is being read, so found can hold bookmarks even
        // when listed_ reports a failed read. The next list call overwrites listed_.
        listed_ = ListBookmarkRecords(path_, book_.FileName, [&](const trdb::BookRecord& r, const std::string&) {
            found.emplace_back(r.FileName, r.Line);
        });
        return found;
    }
    std::vector<std::string> Books() {
        std::vector<std::string> found;
        listed_ = ListBookRecords(path_, [&](const std::string& name, const std::string&) { found.push_back(name); });
        return found;
    }
    // Makes the n-th read (counting from 1) of the database fail.
    void FailRead(int n) {
        // The counter lives in the hook, so a new call to FailRead starts again. It advances only
        // on reads of path_, because of the order of the && operands, and equals n once: later
        // reads succeed.
        platform::File::SetFaultHook([this, n, reads = 0](FileOperation operation, const std::string& path) mutable {
            return operation == FileOperation::Read && path == path_ && ++reads == n;
        });
    }
    void FailOperation(FileOperation failing) {
        platform::File::SetFaultHook(
            [failing](FileOperation operation, const std::string&) { return operation == failing; });
    }

    TempHome home_;
    std::string path_ = home_.File("base.trdb");
    trdb::BookRecord book_{kTale, 1, 0};
    RecordOutcome listed_ = RecordOutcome::Done;
    // The byte level shows nothing, whatever happens.
    ErrorRecorder errors_;
    bool wrote_ = false;
};

// A free slot is a record with InUse 0, whichever book it belonged to. The second record, at byte
// 104 + 228 = 332, is the first free one, so it is taken although the third is an old slot of the
// same book.
TEST_F(BookmarkRecordsTest, AddTakesTheFirstFreeSlotOfAnyBook) {
    const Bytes header = HeaderByHand(kViewFields);
    WriteFileBytes(
        path_, Concat({header, RecordByHand(kTale, 1, 3), RecordByHand(kOther, 0, 40), RecordByHand(kTale, 0, 50)}));
    EXPECT_EQ(Add(77), RecordOutcome::Done);
    EXPECT_EQ(ReadFileBytes(path_),
              Concat({header, RecordByHand(kTale, 1, 3), RecordByHand(kTale, 1, 77), RecordByHand(kTale, 0, 50)}));
    EXPECT_EQ(book_.InUse, 1);
    EXPECT_EQ(book_.Line, 77);
}

TEST_F(BookmarkRecordsTest, AddAppendsWhenNoSlotIsFree) {
    const Bytes start = Concat({kZeroHeader, RecordByHand(kOther, 1, 4)});
    WriteFileBytes(path_, start);
    // Set to 0 so that the InUse 1 in the appended record must come from the add and not from the
    // book passed in.
    book_.InUse = 0;
    Add(12);
    EXPECT_EQ(ReadFileBytes(path_), Concat({start, RecordByHand(kTale, 1, 12)}));
}

TEST_F(BookmarkRecordsTest, AddToAMissingFileWritesTheHeaderAndOneRecord) {
    Add(5);
    EXPECT_EQ(ReadFileBytes(path_), Concat({HeaderByHand(kViewFields), RecordByHand(kTale, 1, 5)}));
}

TEST_F(BookmarkRecordsTest, ARecordIntoAFileWithoutHeaderGetsTheHeaderFirst) {
    // Both lengths are below 104, so there is no header yet. The bytes of 0xAB must be gone
    // afterwards: header and record start at byte 0 and make 332 bytes.
    for (size_t shortLength : {size_t{0}, size_t{60}}) {
        WriteFileBytes(path_, Bytes(shortLength, 0xAB));
        Add(6);
        EXPECT_EQ(ReadFileBytes(path_), Concat({HeaderByHand(kViewFields), RecordByHand(kTale, 1, 6)})) << shortLength;
        WriteFileBytes(path_, Bytes(shortLength, 0xAB));
        Rewrite(0, 1, 7);
        EXPECT_EQ(ReadFileBytes(path_), Concat({HeaderByHand(kViewFields), RecordByHand(kTale, 1, 7)})) << shortLength;
    }
}

TEST_F(BookmarkRecordsTest, NoRecordWithoutABookNameIsEverWritten) {
    // Between "Новая БД закладок" and the next open book the current book has no name.
    book_ = trdb::BookRecord{"", 0, 9};
    EXPECT_EQ(Add(3), RecordOutcome::Done);
    EXPECT_EQ(Rewrite(4294967295u, 1, 3), RecordOutcome::Done);
    EXPECT_NE(access(path_.c_str(), F_OK), 0);  // not even created

    // An add for a named book would take this free slot, so unchanged bytes show that the missing
    // name alone stops the write.
    const Bytes start = Concat({HeaderByHand(kViewFields), RecordByHand(kOther, 0, 4)});
    WriteFileBytes(path_, start);
    Add(3);
    Rewrite(0, 1, 3);
    Rewrite(0, 0, 3);
    EXPECT_EQ(ReadFileBytes(path_), start);
    EXPECT_EQ(book_.InUse, 0);
    EXPECT_EQ(book_.Line, 9);
}

TEST_F(BookmarkRecordsTest, ARecordAppendedToAFileEndingInAPartialPieceReplacesThePiece) {
    // start is 332 bytes and the piece makes it 432. The new record must begin at 332, over the
    // piece, and end the file at 560; placed at 432 it would lie off the 228-byte grid.
    const Bytes start = Concat({kZeroHeader, RecordByHand(kOther, 1, 4)});
    Bytes withPiece = start;
    withPiece.insert(withPiece.end(), 100, 0x55);
    WriteFileBytes(path_, withPiece);
    Add(8);
    EXPECT_EQ(ReadFileBytes(path_), Concat({start, RecordByHand(kTale, 1, 8)}));
    WriteFileBytes(path_, withPiece);
    Rewrite(0, 1, 9);
    EXPECT_EQ(ReadFileBytes(path_), Concat({start, RecordByHand(kTale, 1, 9)}));
}

TEST_F(BookmarkRecordsTest, AddWhoseReadFailsWritesNothingAndSaysSo) {
    const Bytes start = Concat({kZeroHeader, RecordByHand(kOther, 1, 4), RecordByHand(kOther, 0, 4)});
    WriteFileBytes(path_, start);
    // This read fails before the search is complete. Taking that for a file without a free slot
    // would append a record.
    FailRead(2);
    EXPECT_EQ(Add(3), RecordOutcome::ReadFailed);
    EXPECT_EQ(ReadFileBytes(path_), start);
}

TEST_F(BookmarkRecordsTest, AFailedWriteSaysSoAndLeavesTheFileAsItWas) {
    const Bytes start = Concat({kZeroHeader, RecordByHand(kOther, 1, 4)});
    WriteFileBytes(path_, start);
    FailOperation(FileOperation::Write);
    EXPECT_EQ(Add(3), RecordOutcome::WriteFailed);
    EXPECT_EQ(Rewrite(0, 0, 3), RecordOutcome::WriteFailed);
    EXPECT_EQ(ReadFileBytes(path_), start);
    EXPECT_EQ(book_.InUse, 0);  // the values set stay set
    EXPECT_EQ(book_.Line, 3);

    // A new file whose header went in but whose record did not is left empty.
    std::string fresh = home_.File("fresh.trdb");
    // The first write is the header and the second the record. When the second fails the header
    // has to go too, which leaves 0 bytes and not 104.
    int writes = 0;
    platform::File::SetFaultHook([&](FileOperation operation, const std::string&) {
        return operation == FileOperation::Write && ++writes == 2;
    });
    EXPECT_EQ(AddBookmarkRecord(fresh, book_, 1, ViewHeaderOf(kViewFields)), RecordOutcome::WriteFailed);
    EXPECT_EQ(ReadFileBytes(fresh).size(), 0u);
}

TEST_F(BookmarkRecordsTest, ADatabaseThatIsANamedPipeFailsAsReportedWithoutWaiting) {
    ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
    // Opening a named pipe normally waits for its other end. The && chain also keeps the order
    // that listed_ needs, read right after the list call that set it. Writers report a failure,
    // while the lists come back empty and Done.
    EXPECT_TRUE(FinishesInChild([this] {
        return Add(3) == RecordOutcome::WriteFailed && Rewrite(0, 1, 4) == RecordOutcome::WriteFailed &&
               Bookmarks().empty() && listed_ == RecordOutcome::Done && Books().empty() &&
               listed_ == RecordOutcome::Done;
    }));
}

TEST_F(BookmarkRecordsTest, AddWhenTheFileCanBeNeitherOpenedNorCreatedSaysSo) {
    FailOperation(FileOperation::Create);
    EXPECT_EQ(Add(3), RecordOutcome::WriteFailed);
    EXPECT_NE(access(path_.c_str(), F_OK), 0);
}

// The twins differ only in letter case; another book stands between them.
class TwinsTest : public BookmarkRecordsTest {
protected:
    void SetUp() override {
        WriteFileBytes(path_, Concat({kZeroHeader, RecordByHand(kTale, 1, 10), RecordByHand(kTale, 0, 15),
                                      RecordByHand(kOther, 1, 20), RecordByHand(kTaleLower, 1, 30)}));
    }
    // The bytes of the file from SetUp with its first record replaced by third and its last by
    // fifth; the free slot and the other book's record stay as they are.
    Bytes FileWith(const Bytes& third, const Bytes& fifth) {
        return Concat({kZeroHeader, third, RecordByHand(kTale, 0, 15), RecordByHand(kOther, 1, 20), fifth});
    }
};

TEST_F(TwinsTest, ListBookmarksYieldsBothTwinsInFileOrder) {
    using List = std::vector<std::pair<std::string, int32_t>>;
    EXPECT_EQ(Bookmarks(), (List{{kTale, 10}, {kTaleLower, 30}}));
    book_.FileName = kTaleLower;
    EXPECT_EQ(Bookmarks(), (List{{kTale, 10}, {kTaleLower, 30}}));
}

TEST_F(TwinsTest, RewriteCountsOnlyTheLiveBookmarksOfTheBook) {
    // The live bookmarks of the book are the records at 10 and 30, ordinals 0 and 1; the free slot
    // and the other book do not count. Ordinal 1 is therefore the last record, and it takes on the
    // spelling of book_ in place of the lower-case one.
    Rewrite(1, 1, 99);
    EXPECT_EQ(ReadFileBytes(path_), FileWith(RecordByHand(kTale, 1, 10), RecordByHand(kTale, 1, 99)));
    Rewrite(0, 0, 42);
    EXPECT_EQ(ReadFileBytes(path_), FileWith(RecordByHand(kTale, 0, 42), RecordByHand(kTale, 1, 99)));
    EXPECT_EQ(book_.InUse, 0);
    EXPECT_EQ(book_.Line, 42);
}

TEST_F(TwinsTest, RewriteOfNoBookmarkAppends) {
    const Bytes start = ReadFileBytes(path_);
    // Only ordinals 0 and 1 exist, so 2 appends. InUse 0 is written as given, so the new record is
    // a free slot from the start.
    Rewrite(2, 0, 5);
    EXPECT_EQ(ReadFileBytes(path_), Concat({start, RecordByHand(kTale, 0, 5)}));
    // The file now has two free slots, yet the record goes to the end: unlike an add, a rewrite
    // does not reuse them.
    EXPECT_EQ(Rewrite(4294967295u, 1, 6), RecordOutcome::Done);
    EXPECT_EQ(ReadFileBytes(path_), Concat({start, RecordByHand(kTale, 0, 5), RecordByHand(kTale, 1, 6)}));
}

TEST_F(TwinsTest, ListBooksYieldsEachBookOnceInItsFirstSpelling) {
    EXPECT_EQ(Books(), (std::vector<std::string>{kTale, kOther}));
}

TEST_F(TwinsTest, TheResumeLineTakesTheFirstExactSpelling) {
    platform::File database;
    ASSERT_TRUE(database.OpenExisting(path_, platform::FileAccess::ReadWrite));
    // The lists ignore case, but here it counts: the lower-case name passes over the record at 10
    // and gets 30.
    trdb::BookRecord lower{kTaleLower, 1, 0};
    EXPECT_EQ(LookUpResumeLine(database, lower), RecordOutcome::Done);
    EXPECT_EQ(lower.Line, 30);
    LookUpResumeLine(database, book_);
    EXPECT_EQ(book_.Line, 10);
    // No record has this spelling, so the line is still 0 and the outcome Done: a book without a
    // stored position is not a failure.
    trdb::BookRecord upper{"/HOME/ANNA/BOOKS/TALE.TXT", 1, 0};
    EXPECT_EQ(LookUpResumeLine(database, upper), RecordOutcome::Done);
    EXPECT_EQ(upper.Line, 0);
}

TEST_F(BookmarkRecordsTest, ListBooksPassesOverBooksWithoutALiveRecord) {
    // The lower-case spelling comes first in the file, but its record is not live, so the book is
    // listed as kTale.
    WriteFileBytes(path_, Concat({kZeroHeader, RecordByHand(kOther, 0, 1), RecordByHand(kTaleLower, 0, 2),
                                  RecordByHand(kTale, 1, 3)}));
    EXPECT_EQ(Books(), std::vector<std::string>{kTale});
}

TEST_F(BookmarkRecordsTest, EmptyFilesHoldNoRecords) {
    for (const Bytes& content : {Bytes{}, kZeroHeader}) {
        WriteFileBytes(path_, content);
        EXPECT_TRUE(Bookmarks().empty());
        EXPECT_EQ(listed_, RecordOutcome::Done);
        EXPECT_TRUE(Books().empty());
        EXPECT_EQ(listed_, RecordOutcome::Done);
    }
}

TEST_F(BookmarkRecordsTest, PartialPiecesArePassedOverByEveryOperation) {
    Bytes piece = RecordByHand(kTale, 1, 66);
    // One byte short of a record, although the name and the InUse byte are complete; a reader that
    // accepted it would list a second bookmark.
    piece.resize(227);
    WriteFileBytes(path_, Concat({kZeroHeader, RecordByHand(kTale, 1, 1), piece}));
    EXPECT_EQ(Bookmarks().size(), 1u);
    EXPECT_EQ(Books(), std::vector<std::string>{kTale});
    platform::File database;
    ASSERT_TRUE(database.OpenExisting(path_, platform::FileAccess::ReadOnly));
    trdb::BookRecord book{kTale, 1, 0};
    LookUpResumeLine(database, book);
    EXPECT_EQ(book.Line, 1);
}

TEST_F(BookmarkRecordsTest, AReadFailureAfterThreeMatchesYieldsThreeAndSaysSo) {
    WriteFileBytes(path_, Concat({kZeroHeader, RecordByHand(kTale, 1, 1), RecordByHand(kTale, 1, 2),
                                  RecordByHand(kTale, 1, 3), RecordByHand(kTale, 1, 4)}));
    // One read brings in one record, so the fourth fails after three bookmarks have been passed
    // on. They are kept, and the outcome tells that the list is incomplete.
    FailRead(4);
    EXPECT_EQ(Bookmarks().size(), 3u);
    EXPECT_EQ(listed_, RecordOutcome::ReadFailed);
    FailRead(2);
    EXPECT_EQ(Books(), std::vector<std::string>{kTale});
    EXPECT_EQ(listed_, RecordOutcome::ReadFailed);
}

TEST_F(BookmarkRecordsTest, RewriteWhoseReadFailsWritesNothing) {
    const Bytes start = Concat({kZeroHeader, RecordByHand(kTale, 1, 1)});
    WriteFileBytes(path_, start);
    FailRead(1);
    EXPECT_EQ(Rewrite(0, 0, 5), RecordOutcome::ReadFailed);
    EXPECT_EQ(ReadFileBytes(path_), start);
}

TEST_F(BookmarkRecordsTest, ListsOfAMissingFileAreEmptyAndSilent) {
    EXPECT_TRUE(Bookmarks().empty());
    EXPECT_EQ(listed_, RecordOutcome::Done);
    EXPECT_TRUE(Books().empty());
    EXPECT_EQ(listed_, RecordOutcome::Done);
    EXPECT_NE(access(path_.c_str(), F_OK), 0);
}

TEST_F(BookmarkRecordsTest, RewriteThatCanNeitherOpenNorCreateSaysSoAndKeepsTheBook) {
    WriteFileBytes(path_, kZeroHeader);
    platform::File holder;
    // An open handle, even a read-only one in the same process, keeps the rewrite from opening the
    // file. It then leaves book_ alone, unlike a failed write, after which the new values stay
    // set.
    ASSERT_TRUE(holder.OpenExisting(path_, platform::FileAccess::ReadOnly));
    EXPECT_EQ(Rewrite(0, 0, 5), RecordOutcome::WriteFailed);
    EXPECT_EQ(book_.InUse, 1);
    EXPECT_EQ(book_.Line, 0);
}

TEST_F(BookmarkRecordsTest, WhileAnotherProcessHoldsTheFileEveryOperationFailsAsReported) {
    const Bytes start = Concat({kZeroHeader, RecordByHand(kTale, 1, 1)});
    WriteFileBytes(path_, start);
    HeldByAnotherProcess holder(path_);
    ASSERT_TRUE(holder.Holding());

    EXPECT_EQ(Add(2), RecordOutcome::WriteFailed);
    EXPECT_EQ(Rewrite(0, 1, 3), RecordOutcome::WriteFailed);
    EXPECT_TRUE(Bookmarks().empty());
    EXPECT_TRUE(Books().empty());

    holder.Release();
    EXPECT_EQ(ReadFileBytes(path_), start);

    EXPECT_EQ(Add(4), RecordOutcome::Done);
    EXPECT_EQ(ReadFileBytes(path_), Concat({start, RecordByHand(kTale, 1, 4)}));
}

// One book in the records of three writers: this version (Windows-1251), earlier versions
// (UTF-8) and a copy on Windows (Windows-1251 in capitals). The lists and the rewrite take
// them all as the book's; the resume line takes the first of its exact spelling.
TEST_F(BookmarkRecordsTest, RecordsOfABookInWindows1251AndInUtf8AreOneBook) {
    const std::string tale = "/home/anna/Книги/Сказка.txt";
    const std::string taleUpper = "/HOME/ANNA/КНИГИ/СКАЗКА.TXT";
    const Bytes other = RecordByHand(*SystemWindows1251("/home/anna/Книги/Былина.txt"), 1, 1);
    const Bytes upper = RecordByHand(*SystemWindows1251(taleUpper), 1, 20);
    const Bytes utf8 = RecordByHand(tale, 1, 30);
    const Bytes windows1251 = RecordByHand(*SystemWindows1251(tale), 1, 40);
    WriteFileBytes(path_, Concat({kZeroHeader, other, upper, utf8, windows1251}));
    book_.FileName = tale;

    using List = std::vector<std::pair<std::string, int32_t>>;
    // Names come back in UTF-8 whatever the record held, so the last two entries differ only in
    // their lines.
    EXPECT_EQ(Bookmarks(), (List{{taleUpper, 20}, {tale, 30}, {tale, 40}}));
    EXPECT_EQ(Books(), (std::vector<std::string>{"/home/anna/Книги/Былина.txt", taleUpper}));
    platform::File database;
    ASSERT_TRUE(database.OpenExisting(path_, platform::FileAccess::ReadOnly));
    LookUpResumeLine(database, book_);
    // Has to be closed before the rewrite below, which would fail while this handle is open.
    database.Close();
    EXPECT_EQ(book_.Line, 30);
    EXPECT_EQ(book_.FileName, tale);

    Rewrite(2, 1, 77);  // the third of the book's bookmarks: the record in Windows-1251
    EXPECT_EQ(ReadFileBytes(path_),
              Concat({kZeroHeader, other, upper, utf8, RecordByHand(*SystemWindows1251(tale), 1, 77)}));
}

// Earlier versions cut a path at 222 bytes of UTF-8, 111 Cyrillic letters; this one keeps
// 222 letters. Opened again, the book still finds the bookmarks stored under the old cut.
TEST_F(BookmarkRecordsTest, ALongCyrillicPathFindsTheRecordsOfItsEarlierCut) {
    std::string path = "/";
    // The path takes 299 bytes in UTF-8 but has 150 characters, so it fits whole into a record in
    // Windows-1251.
    for (int i = 0; i < 149; ++i) path += "ж";
    // Byte 222 is the first half of a two-byte letter, so the last whole letter ends at 221.
    const std::string earlierCut = path.substr(0, 221);                               // "/" and 110 letters
    const Bytes other = RecordByHand(*SystemWindows1251(path.substr(0, 201)), 1, 3);  // "/" and 100 letters
    WriteFileBytes(path_, Concat({kZeroHeader, other, RecordByHand(earlierCut, 1, 5)}));
    book_.FileName = path;
    Add(9);
    EXPECT_EQ(ReadFileBytes(path_), Concat({kZeroHeader, other, RecordByHand(earlierCut, 1, 5),
                                            RecordByHand(*SystemWindows1251(path), 1, 9)}));

    using List = std::vector<std::pair<std::string, int32_t>>;
    EXPECT_EQ(Bookmarks(), (List{{earlierCut, 5}, {path, 9}}));
    platform::File database;
    ASSERT_TRUE(database.OpenExisting(path_, platform::FileAccess::ReadOnly));
    trdb::BookRecord opened{path, 1, 0};
    // The record under the earlier cut counts as this book's spelling and comes first, so the line
    // is 5 and not the 9 just added.
    LookUpResumeLine(database, opened);
    EXPECT_EQ(opened.Line, 5);
}

TEST_F(BookmarkRecordsTest, NamesWrittenUnderWindows1251MatchIgnoringCase) {
    // Windows-1251 bytes that are not valid UTF-8, both in the record and in the name asked for.
    // Capital and small letters are 0x20 apart here, as in CA and EA, and have to be folded all
    // the same.
    const std::string upper = "C:\\\xCA\xCD\xC8\xC3\xC8\\\xD1\xCA\xC0\xC7\xCA\xC0.txt";  // КНИГИ\СКАЗКА
    const std::string lower = "C:\\\xEA\xED\xE8\xE3\xE8\\\xF1\xEA\xE0\xE7\xEA\xE0.txt";  // книги\сказка
    WriteFileBytes(path_, Concat({kZeroHeader, RecordByHand(upper, 1, 7)}));
    book_.FileName = lower;
    ASSERT_EQ(Bookmarks().size(), 1u);
    EXPECT_EQ(Bookmarks()[0].second, 7);
}

}  // namespace

namespace {

// Two books whose names differ only in letter case, side by side: each keeps its own
// bookmarks. A record spelt in another case for a book that exists once is still its own.
TEST_F(BookmarkRecordsTest, FilesWhoseNamesDifferOnlyInCaseKeepTheirOwnBookmarks) {
    // Both files must exist side by side, which takes a file system that tells case apart.
    const std::string upper = home_.File("Book.txt");
    const std::string lower = home_.File("book.txt");
    WriteFileText(upper, "Первая книга\n");
    WriteFileText(lower, "Вторая книга\n");
    const Bytes upperAt50 = WrittenRecord(upper, 1, 50);
    WriteFileBytes(path_, Concat({kZeroHeader, upperAt50}));

    book_.FileName = lower;
    // The names are equal when case is ignored, but Book.txt exists as a file of its own, so its
    // record is not taken as a bookmark of book.txt.
    EXPECT_TRUE(Bookmarks().empty());
    EXPECT_EQ(Rewrite(0, 0, 7), RecordOutcome::Done);  // no bookmark of its own: appended
    EXPECT_EQ(ReadFileBytes(path_), Concat({kZeroHeader, upperAt50, WrittenRecord(lower, 0, 7)}));
    EXPECT_EQ(Add(8), RecordOutcome::Done);  // into the free slot it just wrote
    EXPECT_EQ(ReadFileBytes(path_), Concat({kZeroHeader, upperAt50, WrittenRecord(lower, 1, 8)}));
    using List = std::vector<std::pair<std::string, int32_t>>;
    EXPECT_EQ(Bookmarks(), (List{{lower, 8}}));
    EXPECT_EQ(Books(), (std::vector<std::string>{upper, lower}));
    book_.FileName = upper;
    EXPECT_EQ(Bookmarks(), (List{{upper, 50}}));

    // Book.txt gone: its record names no file, and is taken as book.txt's again. On the
    // shelf book.txt still names a file other than the missing Book.txt, and stays apart.
    std::filesystem::remove(upper);
    book_.FileName = lower;
    EXPECT_EQ(Bookmarks(), (List{{upper, 50}, {lower, 8}}));
    EXPECT_EQ(Books(), (std::vector<std::string>{upper, lower}));
}

}  // namespace
