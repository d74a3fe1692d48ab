// Every database operation at byte level under every single failing open, create, seek,
// read, write and flush of the database file: the outcome it must return (Done or a
// failure; it shows nothing, the window logic tells the user), its result, and the file
// afterwards byte for byte, either as it was or with exactly the writes that succeeded. A
// write or a flush that fails after its bytes went in, in place or at the end, is taken
// back: the file is as it was.

#include <gtest/gtest.h>

#include <utility>

#include "FaultSweep.h"
#include "TestEnvironment.h"
#include "TrdbBytes.h"
#include "database/BookmarkRecords.h"
#include "database/ViewHeaderFile.h"

namespace {

using platform::FileOperation;

const std::string kWar = "/home/ivan/Книги/Война и мир.txt";
const std::string kWarUpper = "/HOME/IVAN/КНИГИ/ВОЙНА И МИР.TXT";
const std::string kTales = "/home/ivan/Книги/Сказки.rtf";
const std::string kStories = "/media/usb/stories.txt";

const HeaderFields kStoredLook{0, 120, 80, 900, 700, "DejaVu Sans", 12, 0, -16777208, -16777201};
const HeaderFields kCurrentLook{1, 0, 0, 1920, 1080, "DejaVu Serif", 14, 1, 0x000080, 0xE0F0FF};

// The database of every case: the war has two bookmarks (the second spelt in capitals)
// around a free slot, then the stories have one.
const Bytes kHeader = HeaderByHand(kStoredLook);
const Bytes kWar10 = RecordByHand(kWar, 1, 10);
const Bytes kTalesFree = RecordByHand(kTales, 0, 5);
const Bytes kWar20 = RecordByHand(kWarUpper, 1, 20);
const Bytes kStories30 = RecordByHand(kStories, 1, 30);
const Bytes kDatabase = Concat({kHeader, kWar10, kTalesFree, kWar20, kStories30});
// No free slot, and a partial piece of 100 bytes at the end.
const Bytes kFullWithPiece = Concat({kHeader, kWar10, kWar20, kStories30, Bytes(100, 0x55)});
// Shorter than a header: a record written into it gets the header first.
const Bytes kShortFile(60, 0xAB);

using Expected = RunResult;

// One operation from one starting file, and what each fault must give.
struct Scenario {
    const char* name;
    std::optional<Bytes> initial;
    std::function<std::string(const std::string& path)> operation;
    std::function<Expected(const std::optional<Fault>&)> expect;
};

// The failures that the record operations returned, in order; a sweep takes them as the
// run's messages.
std::vector<std::string> failures;

const char kReadFailed[] = "ReadFailed";
const char kWriteFailed[] = "WriteFailed";
const char kNotRestored[] = "NotRestored";

void Note(RecordOutcome outcome) {
    switch (outcome) {
        case RecordOutcome::Done: return;
        case RecordOutcome::ReadFailed: failures.push_back(kReadFailed); return;
        case RecordOutcome::WriteFailed: failures.push_back(kWriteFailed); return;
        case RecordOutcome::NotRestored: failures.push_back(kNotRestored); return;
    }
}

std::string Text(const trdb::BookRecord& book) {
    return book.FileName + " " + std::to_string(book.InUse) + " " + std::to_string(book.Line);
}

// The operations, each on the book kWar at reading position 77 where it needs one.
std::string Add(const std::string& path) {
    trdb::BookRecord book{kWar, 0, 0};
    Note(AddBookmarkRecord(path, book, 77, ViewHeaderOf(kCurrentLook)));
    return Text(book);
}
std::function<std::string(const std::string&)> Rewrite(uint32_t ordinal, uint8_t inUse) {
    return [=](const std::string& path) {
        trdb::BookRecord book{kWar, 1, 0};
        Note(RewriteBookmarkRecord(path, book, ordinal, inUse, 77, ViewHeaderOf(kCurrentLook)));
        return Text(book);
    };
}
std::string ListWar(const std::string& path) {
    std::string lines;
    Note(ListBookmarkRecords(path, kWar, [&](const trdb::BookRecord& record, const std::string&) {
        lines += std::to_string(record.Line) + ";";
    }));
    return lines;
}
std::string ListAllBooks(const std::string& path) {
    std::string books;
    Note(ListBookRecords(path, [&](const std::string& name, const std::string&) { books += name + ";"; }));
    return books;
}
std::string SaveLook(const std::string& path) {
    WriteViewHeaderFile(path, ViewHeaderOf(kCurrentLook));
    return "";
}
std::string LoadLook(const std::string& path) {
    std::optional<trdb::ViewHeader> look = ReadViewHeaderFile(path);
    return look ? look->FontName + " " + std::to_string(look->FontSize) : "none";
}
std::string ResumeLine(const std::string& path) {
    platform::File database;
    if (!database.OpenExisting(path, platform::FileAccess::ReadWrite)) return "not opened";
    trdb::BookRecord book{kWar, 1, 0};
    Note(LookUpResumeLine(database, book));
    return Text(book);
}

// kDatabase with the record at index replaced (index 4: appended).
Bytes DatabaseWith(size_t index, const Bytes& record) {
    Bytes file = kDatabase;
    file.resize(std::max(file.size(), 104 + 228 * (index + 1)));
    std::copy(record.begin(), record.end(), file.begin() + 104 + 228 * index);
    return file;
}

const std::string kAdded = kWar + " 1 77";
const Bytes kNewFile = Concat({HeaderByHand(kCurrentLook), WrittenRecord(kWar, 1, 77)});

// A fault in the scan of a writer, which reads scanReads times: its seek or one of its
// reads. The reads after them keep the bytes that the write is about to cover.
bool InTheScan(const std::optional<Fault>& fault, int scanReads) {
    return Is(fault, FileOperation::Seek, 0) || (Is(fault, FileOperation::Read) && fault->occurrence < scanReads);
}

// A writer of kWar at 77 from initial: a failing scan says so and writes nothing, any
// other fault (keeping the old bytes, the write, its flush) leaves the file as it was.
std::function<Expected(const std::optional<Fault>&)> AddOutcomes(const Bytes& initial, int scanReads,
                                                                 const Bytes& written) {
    return [=](const std::optional<Fault>& fault) -> Expected {
        if (!fault) return {{}, kAdded, written};
        if (InTheScan(fault, scanReads)) return {{kReadFailed}, kAdded, initial};
        return {{kWriteFailed}, kAdded, initial};
    };
}

// A rewrite of kWar to inUse at 77: an open that fails (the create finds the file there)
// keeps the book as it was; a failing scan or write keeps the file as it was.
std::function<Expected(const std::optional<Fault>&)> RewriteOutcomes(uint8_t inUse, int scanReads,
                                                                     const Bytes& written) {
    return [=](const std::optional<Fault>& fault) -> Expected {
        const std::string book = kWar + " " + std::to_string(inUse) + " 77";
        if (!fault) return {{}, book, written};
        if (Is(fault, FileOperation::Open)) return {{kWriteFailed}, kWar + " 1 0", kDatabase};
        if (InTheScan(fault, scanReads)) return {{kReadFailed}, book, kDatabase};
        return {{kWriteFailed}, book, kDatabase};
    };
}

const Scenario kScenarios[] = {
    // A failing scan says so too: a bookmark not added is not passed over in silence. The
    // open fails with the file there, so the create fails. The scan reads the first record
    // and stops at the free slot.
    {"AddIntoTheFreeSlot", kDatabase, Add, AddOutcomes(kDatabase, 2, DatabaseWith(1, WrittenRecord(kWar, 1, 77)))},
    // The record goes over the partial piece, whose bytes come back when it fails.
    {"AddOverAPartialPiece", kFullWithPiece, Add,
     AddOutcomes(kFullWithPiece, 5, Concat({kHeader, kWar10, kWar20, kStories30, WrittenRecord(kWar, 1, 77)}))},
    {"AddToAShortFile", kShortFile, Add, AddOutcomes(kShortFile, 1, kNewFile)},
    {"AddToAMissingFile", std::nullopt, Add,
     [](const std::optional<Fault>& fault) -> Expected {
         if (!fault || Is(fault, FileOperation::Open)) return {{}, kAdded, kNewFile};
         if (Is(fault, FileOperation::Create)) return {{kWriteFailed}, kAdded, std::nullopt};
         return {{kWriteFailed}, kAdded, Bytes{}};  // created, then put back to empty
     }},
    {"AddToAnEmptyFile", Bytes{}, Add,
     [](const std::optional<Fault>& fault) -> Expected {
         if (!fault) return {{}, kAdded, kNewFile};
         if (Is(fault, FileOperation::Read) || Is(fault, FileOperation::Seek, 0))
             return {{kReadFailed}, kAdded, Bytes{}};
         return {{kWriteFailed}, kAdded, Bytes{}};
     }},
    {"ReplaceTheSecondBookmark", kDatabase, Rewrite(1, 1),
     RewriteOutcomes(1, 3, DatabaseWith(2, WrittenRecord(kWar, 1, 77)))},
    {"DeleteTheFirstBookmark", kDatabase, Rewrite(0, 0),
     RewriteOutcomes(0, 1, DatabaseWith(0, WrittenRecord(kWar, 0, 77)))},
    {"DeleteWithNothingSelectedAppendsAFreeSlot", kDatabase, Rewrite(UINT32_MAX, 0),
     RewriteOutcomes(0, 5, DatabaseWith(4, WrittenRecord(kWar, 0, 77)))},
    {"ListTheBookmarks", kDatabase, ListWar,
     [](const std::optional<Fault>& fault) -> Expected {
         if (!fault) return {{}, "10;20;", kDatabase};
         if (Is(fault, FileOperation::Open)) return {{}, "", kDatabase};
         // What came before the failing read stays listed: reads 0..4 are the four records
         // and the end of the file.
         const char* const listedBefore[] = {"", "10;", "10;", "10;20;", "10;20;"};
         return {{kReadFailed}, Is(fault, FileOperation::Read) ? listedBefore[fault->occurrence] : "", kDatabase};
     }},
    {"ListTheBooks", kDatabase, ListAllBooks,
     [](const std::optional<Fault>& fault) -> Expected {
         const std::string all = kWar + ";" + kStories + ";";
         if (!fault) return {{}, all, kDatabase};
         if (Is(fault, FileOperation::Open)) return {{}, "", kDatabase};
         const std::string listedBefore[] = {"", kWar + ";", kWar + ";", kWar + ";", all};
         return {{kReadFailed}, Is(fault, FileOperation::Read) ? listedBefore[fault->occurrence] : "", kDatabase};
     }},
    {"SaveTheHeader", kDatabase, SaveLook,
     [](const std::optional<Fault>& fault) -> Expected {
         Bytes saved = kDatabase;
         Bytes look = HeaderByHand(kCurrentLook);
         std::copy(look.begin(), look.end(), saved.begin());
         return {{}, "", fault ? kDatabase : saved};
     }},
    {"SaveTheHeaderIntoAMissingFile", std::nullopt, SaveLook,
     [](const std::optional<Fault>& fault) -> Expected {
         if (!fault || Is(fault, FileOperation::Open)) return {{}, "", HeaderByHand(kCurrentLook)};
         if (Is(fault, FileOperation::Create)) return {{}, "", std::nullopt};
         return {{}, "", Bytes{}};
     }},
    {"LoadTheHeader", kDatabase, LoadLook,
     [](const std::optional<Fault>& fault) -> Expected {
         return {{}, fault ? "none" : "DejaVu Sans 12", kDatabase};
     }},
    {"LookUpTheResumeLine", kDatabase, ResumeLine,
     [](const std::optional<Fault>& fault) -> Expected {
         if (!fault) return {{}, kWar + " 1 10", kDatabase};
         if (Is(fault, FileOperation::Open)) return {{}, "not opened", kDatabase};
         return {{kReadFailed}, kWar + " 1 0", kDatabase};
     }},
};

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

class ByteLevelFaultTest : public testing::TestWithParam<Scenario> {
protected:
    void TearDown() override {
        platform::File::SetFaultHook(nullptr);
        EXPECT_TRUE(errors_.shown.empty());
    }
    TempHome home_;
    ErrorRecorder errors_;
};

TEST_P(ByteLevelFaultTest, EachFailingCallGivesItsOutcomeAndLeavesTheFileWhole) {
    const Scenario& scenario = GetParam();
    const std::string path = home_.File("ivan.trdb");
    std::vector<FaultCase> cases = SweepFaults(
        path, scenario.initial, [&] { return scenario.operation(path); }, [&] { return std::exchange(failures, {}); });
    ASSERT_GT(cases.size(), 1u);
    for (const FaultCase& done : cases) {
        SCOPED_TRACE(Describe(done.fault));
        ExpectRun(done.run, scenario.expect(done.fault));
    }
}

// The bytes went in, their flush failed, and writing the old bytes back fails as well: the
// record writers return that the file could not be put back (the header's writer has no
// outcome, as on every other path).
TEST(FailedWriteTest, AFailedWriteThatCannotBeTakenBackSaysSo) {
    TempHome home;
    ErrorRecorder errors;
    const std::string path = home.File("ivan.trdb");
    Bytes overPiece = Concat({kHeader, kWar10, kWar20, kStories30, WrittenRecord(kWar, 1, 77)});
    overPiece.resize(kFullWithPiece.size());  // the length is put back; the piece is not
    Bytes withLook = kDatabase;
    const Bytes look = HeaderByHand(kCurrentLook);
    std::copy(look.begin(), look.end(), withLook.begin());
    const struct {
        const char* what;
        Bytes initial;
        std::function<std::string(const std::string&)> operation;
        std::vector<std::string> outcomes;
        Bytes file;
    } cases[] = {
        {"a free slot reused", kDatabase, Add, {kNotRestored}, DatabaseWith(1, WrittenRecord(kWar, 1, 77))},
        {"over a partial piece", kFullWithPiece, Add, {kNotRestored}, overPiece},
        {"replace", kDatabase, Rewrite(1, 1), {kNotRestored}, DatabaseWith(2, WrittenRecord(kWar, 1, 77))},
        {"delete", kDatabase, Rewrite(0, 0), {kNotRestored}, DatabaseWith(0, WrittenRecord(kWar, 0, 77))},
        {"the header", kDatabase, SaveLook, {}, withLook},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(path, c.initial);
        int writes = 0;
        platform::File::SetFaultHook([&](FileOperation operation, const std::string&) {
            if (operation == FileOperation::Write) return ++writes > 1;
            return operation == FileOperation::Flush;
        });
        c.operation(path);
        platform::File::SetFaultHook(nullptr);
        EXPECT_EQ(std::exchange(failures, {}), c.outcomes);
        EXPECT_TRUE(errors.shown.empty());
        EXPECT_TRUE(ReadFileBytes(path) == c.file);
    }
}

// Every flush fails, so the write and the write-back both report failure, yet the old bytes
// went back in: the file is byte for byte as before, and the writers say only that the
// write failed.
TEST(FailedWriteTest, AFailedWriteThatWasTakenBackSaysOnlyThatItFailed) {
    TempHome home;
    ErrorRecorder errors;
    const std::string path = home.File("ivan.trdb");
    const struct {
        const char* what;
        Bytes initial;
        std::function<std::string(const std::string&)> operation;
    } cases[] = {
        {"a free slot reused", kDatabase, Add},        {"over a partial piece", kFullWithPiece, Add},
        {"appended to a short file", kShortFile, Add}, {"replace", kDatabase, Rewrite(1, 1)},
        {"delete", kDatabase, Rewrite(0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(path, c.initial);
        platform::File::SetFaultHook(
            [](FileOperation operation, const std::string&) { return operation == FileOperation::Flush; });
        c.operation(path);
        platform::File::SetFaultHook(nullptr);
        EXPECT_EQ(std::exchange(failures, {}), std::vector<std::string>{kWriteFailed});
        EXPECT_TRUE(ReadFileBytes(path) == c.initial);
        EXPECT_TRUE(errors.shown.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, ByteLevelFaultTest, testing::ValuesIn(kScenarios),
                         [](const testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

}  // namespace
