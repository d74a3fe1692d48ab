// Two processes of the real record operations on one database at once, each adding,
// replacing and deleting bookmarks of its own book in random order; the exclusive open is
// the only lock. Afterwards every operation that reported success is in the file and
// every one that reported failure left no trace.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>

#include "BookmarkStream.h"
#include "FaultSweep.h"
#include "StoredRecords.h"
#include "TestEnvironment.h"

namespace {

const int kSuccessesPerCopy = 3000;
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
[[noreturn]] void RunCopy(const Copy& copy, const std::string& databasePath) {
    BookmarkStream stream(copy.seed, copy.firstLine);
    FILE* log = std::fopen(copy.log.c_str(), "w");
    int live = 0;
    for (int steps = 0, successes = 0; log && successes < kSuccessesPerCopy && steps < kMostSteps; ++steps) {
        StreamStep step = stream.Next(live);
        bool succeeded = RunStep(step, databasePath, copy.book);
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

Outcome ReadLog(const std::string& path) {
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
    EXPECT_EQ(outcome.written.size(), static_cast<size_t>(kSuccessesPerCopy)) << path;
    return outcome;
}

TEST(TwoCopiesTest, EverySuccessIsInTheFileAndNoFailureLeftATrace) {
    TempHome home;
    const std::string database = home.File("shared.trdb");
    Copy copies[] = {{"/home/ivan/Книги/Первая.txt", 1, 1000000, home.File("first.log")},
                     {"/home/ivan/Книги/Вторая.txt", 2, 2000000, home.File("second.log")}};
    for (Copy& copy : copies) {
        copy.pid = fork();
        ASSERT_GE(copy.pid, 0);
        if (copy.pid == 0) RunCopy(copy, database);
    }
    for (Copy& copy : copies) {
        int status = 0;
        ASSERT_EQ(waitpid(copy.pid, &status, 0), copy.pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << copy.book;
    }

    const Bytes file = ReadFileBytes(database);
    ASSERT_TRUE(HasWholeLayout(file)) << file.size() << " bytes";
    const std::vector<StoredRecord> records = StoredRecordsOf(file);
    for (const Copy& copy : copies) {
        SCOPED_TRACE(copy.book);
        const Outcome outcome = ReadLog(copy.log);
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

}  // namespace
