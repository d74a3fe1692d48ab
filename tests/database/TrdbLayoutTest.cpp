// The .trdb layout: a header and a record through their bytes at the exact offsets, and
// the record scan over files of every length.

#include "database/TrdbLayout.h"

#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "TrdbBytes.h"
#include "database/RecordScan.h"
#include "platform/File.h"

namespace {

const HeaderFields kHeaderFields{1, -8, 20, 1024, 768, "DejaVu Sans", 12, 1, 0x00336699, -16777201};

TEST(TrdbLayout, AHeaderRoundTripsThroughItsBytes) {
    trdb::HeaderBytes encoded = trdb::EncodeViewHeader(ViewHeaderOf(kHeaderFields));
    EXPECT_EQ(Bytes(encoded.begin(), encoded.end()), HeaderByHand(kHeaderFields));

    Bytes hand = HeaderByHand(kHeaderFields);
    trdb::HeaderBytes bytes;
    std::copy(hand.begin(), hand.end(), bytes.begin());
    trdb::ViewHeader decoded = trdb::DecodeViewHeader(bytes);
    trdb::ViewHeader expected = ViewHeaderOf(kHeaderFields);
    EXPECT_EQ(decoded.Maximized, expected.Maximized);
    EXPECT_EQ(decoded.Left, expected.Left);
    EXPECT_EQ(decoded.Top, expected.Top);
    EXPECT_EQ(decoded.Width, expected.Width);
    EXPECT_EQ(decoded.Height, expected.Height);
    EXPECT_EQ(decoded.FontName, expected.FontName);
    EXPECT_EQ(decoded.FontSize, expected.FontSize);
    EXPECT_EQ(decoded.FontBold, expected.FontBold);
    EXPECT_EQ(decoded.FontColor, expected.FontColor);
    EXPECT_EQ(decoded.BackColor, expected.BackColor);
}

TEST(TrdbLayout, ARecordRoundTripsThroughItsBytes) {
    const std::string name = "/home/anna/Книги/Сказка.txt";
    trdb::RecordBytes encoded = trdb::EncodeBookRecord({name, 1, -2});
    EXPECT_EQ(Bytes(encoded.begin(), encoded.end()), RecordByHand(name, 1, -2));

    Bytes hand = RecordByHand(name, 2, 70000);
    trdb::RecordBytes bytes;
    std::copy(hand.begin(), hand.end(), bytes.begin());
    trdb::BookRecord decoded = trdb::DecodeBookRecord(bytes);
    EXPECT_EQ(decoded.FileName, name);
    EXPECT_EQ(decoded.InUse, 2);
    EXPECT_EQ(decoded.Line, 70000);
}

TEST(TrdbLayout, TextsFillTheirFieldsAtMost) {
    std::string fullName = "/" + std::string(221, 'n');
    trdb::RecordBytes record = trdb::EncodeBookRecord({fullName, 1, 0});
    EXPECT_EQ(record[0], 222);
    EXPECT_EQ(record[222], 'n');
    EXPECT_EQ(record[223], 1);
    EXPECT_EQ(trdb::EncodeBookRecord({fullName + "tail", 1, 0}), record);

    trdb::ViewHeader header;
    header.FontName = std::string(70, 'f');
    trdb::HeaderBytes bytes = trdb::EncodeViewHeader(header);
    EXPECT_EQ(bytes[20], 64);
    EXPECT_EQ(bytes[84], 'f');
    EXPECT_EQ(bytes[85], 0);
}

TEST(TrdbLayout, ALengthByteAboveTheFieldIsCutToTheField) {
    Bytes hand = RecordByHand(std::string(222, 'r'), 1, 5);
    hand[0] = 255;
    trdb::RecordBytes record;
    std::copy(hand.begin(), hand.end(), record.begin());
    EXPECT_EQ(trdb::DecodeBookRecord(record).FileName, std::string(222, 'r'));
    EXPECT_EQ(trdb::DecodeBookRecord(record).Line, 5);

    Bytes headerHand = HeaderByHand({0, 0, 0, 0, 0, std::string(64, 'f'), 10, 0, 0, 0});
    headerHand[20] = 200;
    trdb::HeaderBytes header;
    std::copy(headerHand.begin(), headerHand.end(), header.begin());
    EXPECT_EQ(trdb::DecodeViewHeader(header).FontName, std::string(64, 'f'));
    EXPECT_EQ(trdb::DecodeViewHeader(header).FontSize, 10);
}

class RecordScanTest : public testing::Test {
protected:
    void TearDown() override { platform::File::SetFaultHook(nullptr); }

    // The names and offsets a scan visits, and how it ended.
    trdb::ScanResult Scan(std::vector<std::pair<std::string, int64_t>>& seen) {
        platform::File file;
        EXPECT_TRUE(file.OpenExisting(path_, platform::FileAccess::ReadOnly));
        return trdb::ScanRecords(file, [&](const trdb::BookRecord& record, int64_t offset) {
            seen.emplace_back(record.FileName, offset);
            return false;
        });
    }

    TempHome home_;
    std::string path_ = home_.File("base.trdb");
};

TEST_F(RecordScanTest, FindsTheCompleteRecordsOfAnyLength) {
    struct LengthCase {
        size_t headerBytes;
        int records;
        size_t partial;
    };
    const LengthCase cases[] = {{0, 0, 0},   {50, 0, 0},  {103, 0, 0},   {104, 0, 0},  {104, 1, 0},
                                {104, 3, 0}, {104, 0, 1}, {104, 2, 100}, {104, 2, 227}};
    for (const LengthCase& c : cases) {
        Bytes content(c.headerBytes, 0);
        for (int i = 0; i < c.records; ++i) {
            Bytes record = RecordByHand("/b/" + std::to_string(i), 1, i);
            content.insert(content.end(), record.begin(), record.end());
        }
        Bytes partial = RecordByHand("/partial", 1, 9);
        content.insert(content.end(), partial.begin(), partial.begin() + static_cast<long>(c.partial));
        WriteFileBytes(path_, content);

        std::vector<std::pair<std::string, int64_t>> seen;
        trdb::ScanResult result = Scan(seen);
        std::string label = std::to_string(content.size()) + " bytes";
        EXPECT_EQ(result.end, trdb::ScanEnd::EndOfFile) << label;
        EXPECT_EQ(result.offset, 104 + 228 * c.records) << label;
        ASSERT_EQ(seen.size(), static_cast<size_t>(c.records)) << label;
        for (int i = 0; i < c.records; ++i) {
            EXPECT_EQ(seen[i].first, "/b/" + std::to_string(i));
            EXPECT_EQ(seen[i].second, 104 + 228 * i);
        }
    }
}

TEST_F(RecordScanTest, StopsWhereTheVisitorSaysAndEndsAtAFailedRead) {
    WriteFileBytes(
        path_, Concat({Bytes(104, 0), RecordByHand("/a", 1, 0), RecordByHand("/b", 1, 0), RecordByHand("/c", 1, 0)}));
    platform::File file;
    ASSERT_TRUE(file.OpenExisting(path_, platform::FileAccess::ReadOnly));
    trdb::ScanResult stopped =
        trdb::ScanRecords(file, [](const trdb::BookRecord& record, int64_t) { return record.FileName == "/b"; });
    EXPECT_EQ(stopped.end, trdb::ScanEnd::Stopped);
    EXPECT_EQ(stopped.offset, 104 + 228);

    int reads = 0;
    platform::File::SetFaultHook([&](platform::FileOperation operation, const std::string&) {
        return operation == platform::FileOperation::Read && ++reads == 3;
    });
    std::vector<std::string> seen;
    trdb::ScanResult failed = trdb::ScanRecords(file, [&](const trdb::BookRecord& record, int64_t) {
        seen.push_back(record.FileName);
        return false;
    });
    EXPECT_EQ(failed.end, trdb::ScanEnd::ReadFailed);
    EXPECT_EQ(seen, (std::vector<std::string>{"/a", "/b"}));
}

}  // namespace
