// The header of a database file: written whole at offset 0, read only when complete.

#include "database/ViewHeaderFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "TestEnvironment.h"
#include "TrdbBytes.h"
#include "platform/File.h"

namespace {

// Runs the header writer and reader against real files in a temporary home folder and compares the
// result with headers and records built by hand. The writer may replace the first 104 bytes and
// nothing else; the reader returns a header or an empty optional. Failures are provoked through
// the static fault hook, which TearDown clears, and through a second open handle.
const HeaderFields kFields{0, 15, 25, 640, 480, "DejaVu Serif", 14, 1, 0x000000FF, 0x00FFFFFF};

class ViewHeaderFileTest : public testing::Test {
protected:
    void TearDown() override { platform::File::SetFaultHook(nullptr); }
    TempHome home_;
    std::string path_ = home_.File("base.trdb");
};

TEST_F(ViewHeaderFileTest, AMissingOrEmptyFileGetsTheHeaderAlone) {
    WriteViewHeaderFile(path_, ViewHeaderOf(kFields));
    EXPECT_EQ(ReadFileBytes(path_), HeaderByHand(kFields));
    WriteFileBytes(path_, {});
    WriteViewHeaderFile(path_, ViewHeaderOf(kFields));
    EXPECT_EQ(ReadFileBytes(path_), HeaderByHand(kFields));
}

TEST_F(ViewHeaderFileTest, TheRecordsBehindTheHeaderStayUntouched) {
    const Bytes records = Concat({RecordByHand("/a.txt", 1, 3), RecordByHand("/b.txt", 0, 4)});
    // The old header is filled with 0x11, so a byte the writer left out would show up in the
    // comparison.
    WriteFileBytes(path_, Concat({Bytes(104, 0x11), records}));
    WriteViewHeaderFile(path_, ViewHeaderOf(kFields));
    EXPECT_EQ(ReadFileBytes(path_), Concat({HeaderByHand(kFields), records}));
}

TEST_F(ViewHeaderFileTest, ReadsOnlyAWholeHeader) {
    EXPECT_FALSE(ReadViewHeaderFile(path_).has_value());
    // 103 bytes are one short of a header, so the reader must return nothing rather than a partly
    // filled one.
    WriteFileBytes(path_, Bytes(103, 1));
    EXPECT_FALSE(ReadViewHeaderFile(path_).has_value());
    WriteFileBytes(path_, Concat({HeaderByHand(kFields), RecordByHand("/a.txt", 1, 3)}));
    std::optional<trdb::ViewHeader> header = ReadViewHeaderFile(path_);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->FontName, "DejaVu Serif");
    EXPECT_EQ(header->Width, 640);
    EXPECT_EQ(header->FontBold, 1);
}

TEST_F(ViewHeaderFileTest, FailuresPassInSilenceAndLeaveTheLength) {
    // Has to exist before the failing calls, since the last check relies on it having caught any
    // message they showed.
    ErrorRecorder errors;
    WriteFileBytes(path_, {});
    platform::File::SetFaultHook([](platform::FileOperation operation, const std::string&) {
        return operation == platform::FileOperation::Write;
    });
    WriteViewHeaderFile(path_, ViewHeaderOf(kFields));
    EXPECT_EQ(ReadFileBytes(path_).size(), 0u);

    // With the hook gone, only the open holder can keep the next write from landing; a successful
    // one would leave 104 bytes.
    platform::File::SetFaultHook(nullptr);
    platform::File holder;
    ASSERT_TRUE(holder.OpenExisting(path_, platform::FileAccess::ReadWrite));
    WriteViewHeaderFile(path_, ViewHeaderOf(kFields));
    EXPECT_FALSE(ReadViewHeaderFile(path_).has_value());
    holder.Close();
    EXPECT_EQ(ReadFileBytes(path_).size(), 0u);
    EXPECT_TRUE(errors.shown.empty());
}

}  // namespace
