// A process killed (SIGKILL) in the middle of a stream of bookmark writes, many times over
// on one database, now and then from no file at all: after every death the file is
// readable, its length is 0 or 104 + 228·n, the header is the one the stream writes into a
// new file, no record is half-written, every write reported done is there and at most the
// one write in flight may or may not have landed.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <random>
#include <vector>

#include "BookmarkStream.h"
#include "FaultSweep.h"
#include "StoredRecords.h"
#include "TestEnvironment.h"
#include "TrdbBytes.h"

namespace {

const int kDeaths = 40;
const int kFreshFileEvery = 4;  // every fourth death comes soon after the stream started anew
const int kLinesPerRound = 1000000;
const std::string kBook = "/home/ivan/Книги/Долгая книга.txt";
// The look that BookmarkStream writes into a new file.
const HeaderFields kStreamLook{0, 0, 0, 0, 0, "DejaVu Sans", 12, 0, 0, 0};

// The child: runs the stream of round until it is killed, writing the index of each step
// done to done before it starts the next one.
[[noreturn]] void RunUntilKilled(const std::string& database, int round, int startLive, int done) {
    BookmarkStream stream(static_cast<uint32_t>(round), round * kLinesPerRound);
    for (int live = startLive, index = 0;; ++index) {
        StreamStep step = stream.Next(live);
        if (!RunStep(step, database, kBook)) _exit(1);  // alone on the file, nothing may fail
        live = LiveCountAfter(step, live);
        if (write(done, &index, sizeof index) != sizeof index) _exit(2);
    }
}

TEST(SuddenDeathTest, AfterEveryKillTheDatabaseIsWholeAndHoldsEveryWriteReportedDone) {
    TempHome home;
    const std::string database = home.File("ivan.trdb");
    const Bytes header = HeaderByHand(kStreamLook);
    std::mt19937 random(20261219);
    std::map<int32_t, uint8_t> written;  // line -> InUse of every step that may have landed
    int stepsDone = 0;

    for (int round = 1; round <= kDeaths; ++round) {
        SCOPED_TRACE("death " + std::to_string(round));
        const bool fresh = round % kFreshFileEvery == 1;
        if (fresh) {
            std::filesystem::remove(database);
            written.clear();
        }
        const int startLive = CountBookmarks(database, kBook);
        int channel[2];
        ASSERT_EQ(pipe(channel), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(channel[0]);
            RunUntilKilled(database, round, startLive, channel[1]);
        }
        close(channel[1]);
        // A fresh round dies soon after its start; the others once the stream has reported
        // some steps (counted, not timed, so that a loaded machine kills as late), within a
        // step or two of the last one.
        int reported = 0;
        const int reportedBeforeDeath = fresh ? 0 : 1 + static_cast<int>(random() % 40);
        for (int index; reported < reportedBeforeDeath && read(channel[0], &index, sizeof index) == sizeof index;)
            reported = index + 1;
        usleep(fresh ? random() % 3000 : random() % 2000);
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the stream stopped by itself";
        for (int index; read(channel[0], &index, sizeof index) == sizeof index;) reported = index + 1;
        close(channel[0]);

        // The same stream without the file: the steps reported done, and the one in flight.
        BookmarkStream stream(static_cast<uint32_t>(round), round * kLinesPerRound);
        int live = startLive;
        for (int index = 0; index < reported; ++index) {
            StreamStep step = stream.Next(live);
            written[step.line] = InUseWritten(step);
            live = LiveCountAfter(step, live);
        }
        StreamStep inFlight = stream.Next(live);
        written[inFlight.line] = InUseWritten(inFlight);
        stepsDone += reported;

        const Bytes file = access(database.c_str(), F_OK) == 0 ? ReadFileBytes(database) : Bytes{};
        ASSERT_TRUE(HasWholeLayout(file)) << file.size() << " bytes";
        if (!file.empty()) {
            ASSERT_TRUE(std::equal(header.begin(), header.end(), file.begin()));
        }
        for (const StoredRecord& record : StoredRecordsOf(file)) {
            ASSERT_EQ(record.name, kBook) << "a half-written record";
            auto step = written.find(record.line);
            ASSERT_NE(step, written.end()) << "line " << record.line << " was never written";
            ASSERT_EQ(record.inUse, step->second) << "line " << record.line;
        }
        const int liveNow = CountBookmarks(database, kBook);
        ASSERT_TRUE(liveNow == live || liveNow == LiveCountAfter(inFlight, live))
            << liveNow << " live bookmarks, " << live << " reported";
    }
    std::printf("%d steps done across %d deaths\n", stepsDone, kDeaths);
    EXPECT_GT(stepsDone, kDeaths);
}

}  // namespace
