// Two processes of the real record operations on one database at once, each adding,
// replacing and deleting bookmarks of its own book in random order; the exclusive open is
// the only lock. Afterwards every operation that reported success is in the file and
// every one that reported failure left no trace; with anchors kept beside the records,
// every live record has its own anchor and no other is left.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>

#include "BookmarkStream.h"
#include "FaultSweep.h"
#include "StoredRecords.h"
#include "TestEnvironment.h"
#include "database/AnchorFile.h"

namespace {

const int kSuccessesPerCopy = 3000;
// Each step with anchors rewrites the whole companion file: fewer steps.
const int kSuccessesWithAnchors = 400;
const int kMostSteps = 60000;

struct Copy {
    std::string book;
    uint32_t seed;
    int32_t firstLine;
    std::string log;
    pid_t pid = -1;
};

// The child: runs the stream until kSuccessesPerCopy steps have succeeded and logs each
// step as "operation ordinal line succeeded". A failed step (the other copy held the file)
// is followed by a short pause, as a user would click again, so that neither copy runs
// through its steps while the other holds the file.
[[noreturn]] void RunCopy(const Copy& copy, const std::string& databasePath, int successesWanted, bool keepAnchors) {
    BookmarkStream stream(copy.seed, copy.firstLine);
    FILE* log = std::fopen(copy.log.c_str(), "w");
    int live = 0;
    for (int steps = 0, successes = 0; log && successes < successesWanted && steps < kMostSteps; ++steps) {
        StreamStep step = stream.Next(live);
        bool succeeded = RunStep(step, databasePath, copy.book, keepAnchors);
        if (succeeded) {
            live = LiveCountAfter(step, live);
            ++successes;
        } else {
            usleep(100 + step.line % 400);
        }
        std::fprintf(log, "%d %u %d %d\n", static_cast<int>(step.operation), step.ordinal, step.line, succeeded);
    }
    _exit(log && std::fclose(log) == 0 ? 0 : 1);
}

struct Outcome {
    int live = 0;                        // the book's live bookmarks after the successes
    std::map<int32_t, uint8_t> written;  // line -> InUse of each successful step
    std::set<int32_t> failed;            // lines of the steps that failed
};

Outcome ReadLog(const std::string& path, int successesWanted) {
    Outcome outcome;
    std::ifstream log(path);
    int operation = 0, succeeded = 0;
    StreamStep step{};
    while (log >> operation >> step.ordinal >> step.line >> succeeded) {
        step.operation = static_cast<StreamOperation>(operation);
        if (!succeeded) {
            outcome.failed.insert(step.line);
            continue;
        }
        outcome.live = LiveCountAfter(step, outcome.live);
        outcome.written[step.line] = InUseWritten(step);
    }
    EXPECT_EQ(outcome.written.size(), static_cast<size_t>(successesWanted)) << path;
    return outcome;
}

// Runs the two copies to the end and checks the records they left; the file's bytes.
void RunTwoCopies(const TempHome& home, const std::string& database, int successesWanted, bool keepAnchors,
                  std::vector<StoredRecord>& records) {
    Copy copies[] = {{"/home/ivan/Книги/Первая.txt", 1, 1000000, home.File("first.log")},
                     {"/home/ivan/Книги/Вторая.txt", 2, 2000000, home.File("second.log")}};
    for (Copy& copy : copies) {
        copy.pid = fork();
        ASSERT_GE(copy.pid, 0);
        if (copy.pid == 0) RunCopy(copy, database, successesWanted, keepAnchors);
    }
    for (Copy& copy : copies) {
        int status = 0;
        ASSERT_EQ(waitpid(copy.pid, &status, 0), copy.pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << copy.book;
    }

    const Bytes file = ReadFileBytes(database);
    ASSERT_TRUE(HasWholeLayout(file)) << file.size() << " bytes";
    records = StoredRecordsOf(file);
    for (const Copy& copy : copies) {
        SCOPED_TRACE(copy.book);
        const Outcome outcome = ReadLog(copy.log, successesWanted);
        int live = 0;
        for (const StoredRecord& record : records) {
            if (record.name != copy.book) continue;
            auto written = outcome.written.find(record.line);
            EXPECT_EQ(outcome.failed.count(record.line), 0u) << "a failed step left line " << record.line;
            ASSERT_NE(written, outcome.written.end()) << "line " << record.line << " was never written";
            EXPECT_EQ(record.inUse, written->second) << "line " << record.line;
            live += record.inUse != 0;
        }
        EXPECT_EQ(live, outcome.live);
        std::printf("%s: %zu steps succeeded, %zu failed, %d live bookmarks\n", copy.book.c_str(),
                    outcome.written.size(), outcome.failed.size(), live);
    }
    for (const StoredRecord& record : records)
        EXPECT_TRUE(record.name == copies[0].book || record.name == copies[1].book) << "a torn record: " << record.name;
}

TEST(TwoCopiesTest, EverySuccessIsInTheFileAndNoFailureLeftATrace) {
    TempHome home;
    std::vector<StoredRecord> records;
    RunTwoCopies(home, home.File("shared.trdb"), kSuccessesPerCopy, false, records);
}

TEST(TwoCopiesTest, EveryLiveRecordHasItsOwnAnchorAndNoOtherIsLeft) {
    TempHome home;
    const std::string database = home.File("общая.trdb");
    std::vector<StoredRecord> records;
    RunTwoCopies(home, database, kSuccessesWithAnchors, true, records);
    const anchors::AnchorFileContent content = anchors::ReadAnchorFile(database);
    ASSERT_EQ(content.state, anchors::AnchorFileState::Read);
    size_t live = 0;
    for (size_t slot = 0; slot < records.size(); ++slot) {
        if (records[slot].inUse == 0) continue;
        ++live;
        const auto anchor = std::find_if(content.anchors.begin(), content.anchors.end(),
                                         [&](const anchors::TextAnchor& a) { return a.slot == slot; });
        ASSERT_NE(anchor, content.anchors.end()) << "the record in slot " << slot << " lost its anchor";
        EXPECT_EQ(anchor->name, records[slot].name) << "slot " << slot;
        EXPECT_EQ(anchor->line, records[slot].line) << "slot " << slot;
        EXPECT_EQ(anchor->fingerprint, records[slot].name) << "slot " << slot;
    }
    EXPECT_EQ(content.anchors.size(), live) << "anchors of freed records are dropped";
}

}  // namespace
