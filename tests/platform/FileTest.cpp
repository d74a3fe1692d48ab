// The file handle: exclusive opens within and between processes, a create that never
// touches an existing file, reads, seeks and writes past the end, and injected faults.

#include "platform/File.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FinishesInChild.h"
#include "HeldByAnotherProcess.h"
#include "TestEnvironment.h"

namespace {

using platform::File;
using platform::FileAccess;
using platform::FileOperation;

// Exercises the file handle on files in a temporary home. Contents are written and read back with
// plain helpers, so the handle's own reads are not trusted to prove its writes. Cases that need a
// second process, or that might block, run in a child. Faults are injected through one static hook
// shared by every handle, which sees the operation and the path and returns true to make it fail.
class FileTest : public testing::Test {
protected:
    // The hook is static and would outlive the test, while the lambdas installed below refer to
    // its local variables and fixture.
    void TearDown() override { File::SetFaultHook(nullptr); }
    TempHome home_;
    std::string path_ = home_.File("base.trdb");
    const std::vector<uint8_t> content_{1, 2, 3, 4, 5};
};

TEST_F(FileTest, AnOpenFileCannotBeOpenedByASecondHandle) {
    WriteFileBytes(path_, content_);
    // All four pairs of access are tried: even two readers exclude each other.
    for (FileAccess first : {FileAccess::ReadOnly, FileAccess::ReadWrite}) {
        File holder;
        ASSERT_TRUE(holder.OpenExisting(path_, first));
        for (FileAccess second : {FileAccess::ReadOnly, FileAccess::ReadWrite}) {
            File other;
            EXPECT_FALSE(other.OpenExisting(path_, second));
            EXPECT_FALSE(other.IsOpen());
        }
        // Releases the file, so that the refusals above are shown to come from the holder. The
        // handle opened next closes at the end of the loop body, or the second round could not
        // begin.
        holder.Close();
        File other;
        EXPECT_TRUE(other.OpenExisting(path_, FileAccess::ReadWrite));
    }
}

TEST_F(FileTest, AnOpenFileCannotBeOpenedByAnotherProcess) {
    WriteFileBytes(path_, content_);
    File holder;
    ASSERT_TRUE(holder.OpenExisting(path_, FileAccess::ReadOnly));
    EXPECT_TRUE(FinishesInChild([&] { return !File().OpenExisting(path_, FileAccess::ReadOnly); }));
    holder.Close();
    EXPECT_TRUE(FinishesInChild([&] { return File().OpenExisting(path_, FileAccess::ReadWrite); }));
}

TEST_F(FileTest, AFileHeldByAnotherProcessCannotBeOpened) {
    WriteFileBytes(path_, content_);
    HeldByAnotherProcess holder(path_);
    ASSERT_TRUE(holder.Holding());
    File other;
    EXPECT_FALSE(other.OpenExisting(path_, FileAccess::ReadOnly));
    // The lock refuses with EWOULDBLOCK, whereas CreateNew gives EEXIST because the name is taken,
    // locked or not. A later successful open resets the error to 0.
    EXPECT_EQ(other.OpenError(), EWOULDBLOCK) << "told apart from a file that cannot be opened";
    EXPECT_FALSE(other.CreateNew(path_));
    EXPECT_EQ(other.OpenError(), EEXIST);
    holder.Release();
    EXPECT_TRUE(other.OpenExisting(path_, FileAccess::ReadOnly));
    EXPECT_EQ(other.OpenError(), 0);
}

TEST_F(FileTest, CreateNeverTouchesAnExistingFile) {
    WriteFileBytes(path_, content_);
    {
        File holder;
        ASSERT_TRUE(holder.OpenExisting(path_, FileAccess::ReadWrite));
        File other;
        EXPECT_FALSE(other.CreateNew(path_));
    }
    EXPECT_EQ(ReadFileBytes(path_), content_);

    // No handle holds the file now, so its mere existence has to stop the create, here for a
    // write-protected file.
    ASSERT_EQ(chmod(path_.c_str(), 0444), 0);
    File writer;
    EXPECT_FALSE(writer.CreateNew(path_));
    EXPECT_EQ(ReadFileBytes(path_), content_);
}

TEST_F(FileTest, CreateMakesAnEmptyExclusiveFile) {
    File created;
    ASSERT_TRUE(created.CreateNew(path_));
    EXPECT_EQ(created.Size(), 0);
    File other;
    // The new file is locked from its creation, before a byte is written.
    EXPECT_FALSE(other.OpenExisting(path_, FileAccess::ReadOnly));
}

TEST_F(FileTest, ReadsReportTheBytesThatCame) {
    WriteFileBytes(path_, content_);
    File file;
    ASSERT_TRUE(file.OpenExisting(path_, FileAccess::ReadOnly));
    uint8_t buffer[4] = {};
    EXPECT_EQ(file.Read(buffer, 4), 4);
    // Five bytes through a buffer of four: 4, then 1, then 0 at the end. A short read is not an
    // error.
    EXPECT_EQ(file.Read(buffer, 4), 1);
    EXPECT_EQ(buffer[0], 5);
    EXPECT_EQ(file.Read(buffer, 4), 0);
    // Seeking past the end is allowed; a read there returns 0, as at the end of the file.
    ASSERT_TRUE(file.SeekTo(100));
    EXPECT_EQ(file.Read(buffer, 4), 0);
    EXPECT_FALSE(file.Write(buffer, 1));  // read-only
}

TEST_F(FileTest, AWritePastTheEndFillsTheGapWithZeros) {
    WriteFileBytes(path_, {9, 9});
    {
        File file;
        ASSERT_TRUE(file.OpenExisting(path_, FileAccess::ReadWrite));
        // Two bytes long, written at offset 6: offsets 2 to 5 become zeros and the size is 6 + 2 =
        // 8.
        ASSERT_TRUE(file.SeekTo(6));
        const uint8_t tail[] = {7, 8};
        ASSERT_TRUE(file.Write(tail, 2));
        EXPECT_EQ(file.Size(), 8);
    }
    EXPECT_EQ(ReadFileBytes(path_), (std::vector<uint8_t>{9, 9, 0, 0, 0, 0, 7, 8}));
}

TEST_F(FileTest, OnlyARegularFileOpensAndANamedPipeNeverBlocks) {
    const std::string pipe = home_.File("pipe.trdb");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& path : {home_.Documents(), pipe}) {
        // Opening a pipe with no other end can wait forever, so the attempt is made in a child.
        // The other path is a directory, which must be refused too.
        EXPECT_TRUE(FinishesInChild([&] {
            File file;
            return !file.OpenExisting(path, FileAccess::ReadOnly) && !file.OpenExisting(path, FileAccess::ReadWrite) &&
                   !file.CreateNew(path);
        })) << path;
    }
}

TEST_F(FileTest, InjectedFaultsFailTheOperationOnThatPathOnly) {
    WriteFileBytes(path_, content_);
    std::string other = home_.File("other.trdb");
    WriteFileBytes(other, content_);
    FileOperation failing = FileOperation::Open;
    // failing is captured by reference, so assigning to it below aims the same hook at another
    // operation.
    File::SetFaultHook(
        [&](FileOperation operation, const std::string& path) { return operation == failing && path == path_; });
    File file;
    EXPECT_FALSE(file.OpenExisting(path_, FileAccess::ReadWrite));
    EXPECT_TRUE(file.OpenExisting(other, FileAccess::ReadWrite));
    file.Close();

    failing = FileOperation::Read;
    ASSERT_TRUE(file.OpenExisting(path_, FileAccess::ReadWrite));
    uint8_t buffer[5] = {};
    // A failed read gives -1, distinct from the 0 that means end of file.
    EXPECT_EQ(file.Read(buffer, 5), -1);

    failing = FileOperation::Write;
    EXPECT_FALSE(file.Write(buffer, 5));
    failing = FileOperation::Seek;
    EXPECT_FALSE(file.SeekTo(0));
    file.Close();
    EXPECT_EQ(ReadFileBytes(path_), content_);

    failing = FileOperation::Create;
    std::string fresh = home_.File("fresh.trdb");
    File::SetFaultHook([&](FileOperation operation, const std::string&) { return operation == failing; });
    EXPECT_FALSE(file.CreateNew(fresh));
    // The create is refused without leaving an empty file behind.
    EXPECT_NE(access(fresh.c_str(), F_OK), 0);
}

// A flush that fails (EIO from fsync) reports the write as failed, though its bytes are
// in the file by then: what a caller must take back itself.
TEST_F(FileTest, AFailingFlushFailsTheWriteWithItsBytesInTheFile) {
    WriteFileBytes(path_, content_);
    File::SetFaultHook([&](FileOperation operation, const std::string& path) {
        return operation == FileOperation::Flush && path == path_;
    });
    File file;
    ASSERT_TRUE(file.OpenExisting(path_, FileAccess::ReadWrite));
    const uint8_t bytes[] = {9, 8};
    ASSERT_TRUE(file.SeekTo(1));
    EXPECT_FALSE(file.Write(bytes, sizeof bytes));
    file.Close();
    // Offsets 1 and 2 hold the new bytes although Write returned false, so false does not mean
    // that the file is unchanged.
    EXPECT_EQ(ReadFileBytes(path_), (std::vector<uint8_t>{1, 9, 8, 4, 5}));
}

TEST_F(FileTest, ResizeTakesBackAnExtension) {
    WriteFileBytes(path_, content_);
    File file;
    ASSERT_TRUE(file.OpenExisting(path_, FileAccess::ReadWrite));
    ASSERT_TRUE(file.SeekTo(10));
    ASSERT_TRUE(file.Write(content_.data(), 1));
    // One byte at offset 10 made the file 11 bytes long; cutting it to 5 removes that byte and the
    // zeros before it.
    ASSERT_TRUE(file.Resize(5));
    file.Close();
    EXPECT_EQ(ReadFileBytes(path_), content_);
}

}  // namespace
