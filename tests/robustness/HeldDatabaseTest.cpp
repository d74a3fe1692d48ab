// Two processes on one database: while one holds it (as a copy of the program does for the
// whole load of a book), the other's resume look-up, add and header write wait for it, for
// up to 3 s, and then go through; a hold longer than that fails them as reported, in
// bounded time and without a trace in the file.

#include <gtest/gtest.h>

#include "FinishesInChild.h"
#include "HeldByAnotherProcess.h"
#include "TestEnvironment.h"
#include "TrdbBytes.h"
#include "database/BookmarkRecords.h"
#include "database/DatabaseFile.h"
#include "database/ViewHeaderFile.h"

namespace {

const std::string kWar = "/home/ivan/Книги/Война и мир.txt";
const HeaderFields kLook{0, 120, 80, 900, 700, "DejaVu Sans", 12, 0, -16777208, -16777201};

constexpr useconds_t kALoad = 700 * 1000;  // well within the wait

class HeldDatabaseTest : public testing::Test {
protected:
    TempHome home_;
    const std::string path_ = home_.File("ivan.trdb");
    const Bytes start_ = Concat({HeaderByHand(kLook), RecordByHand(kWar, 1, 40)});
};

TEST_F(HeldDatabaseTest, TheResumeTheAddAndTheHeaderWaitForALoadInAnotherProcess) {
    WriteFileBytes(path_, start_);
    trdb::BookRecord book{kWar, 1, 0};
    {
        HeldForAWhile loading(path_, kALoad);
        ASSERT_TRUE(loading.Holding());
        platform::File database;
        ASSERT_TRUE(trdb::OpenDatabase(database, path_, platform::FileAccess::ReadWrite));
        EXPECT_EQ(LookUpResumeLine(database, book), RecordOutcome::Done);
        EXPECT_EQ(book.Line, 40);
    }
    {
        HeldForAWhile loading(path_, kALoad);
        ASSERT_TRUE(loading.Holding());
        EXPECT_EQ(AddBookmarkRecord(path_, book, 55, ViewHeaderOf(kLook)), RecordOutcome::Done);
    }
    const HeaderFields closing{1, 0, 0, 1920, 1080, "DejaVu Serif", 14, 1, 0x000080, 0xE0F0FF};
    {
        HeldForAWhile loading(path_, kALoad);
        ASSERT_TRUE(loading.Holding());
        WriteViewHeaderFile(path_, ViewHeaderOf(closing));
    }
    EXPECT_EQ(ReadFileBytes(path_),
              Concat({HeaderByHand(closing), RecordByHand(kWar, 1, 40), WrittenRecord(kWar, 1, 55)}));
}

TEST_F(HeldDatabaseTest, AHoldLongerThanTheWaitFailsAsReportedInBoundedTime) {
    WriteFileBytes(path_, start_);
    HeldByAnotherProcess holder(path_);
    ASSERT_TRUE(holder.Holding());
    EXPECT_TRUE(FinishesInChild([this] {
        trdb::BookRecord book{kWar, 1, 0};
        return AddBookmarkRecord(path_, book, 55, ViewHeaderOf(kLook)) == RecordOutcome::WriteFailed;
    }));
    holder.Release();
    EXPECT_EQ(ReadFileBytes(path_), start_);
}

}  // namespace
