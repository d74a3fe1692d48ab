// The .trdb layout: a header and a record through their bytes at the exact offsets, and
// the record scan over files of every length.

#include "database/TrdbLayout.h"

#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "TrdbBytes.h"
#include "database/RecordScan.h"
#include "platform/File.h"

namespace {

// Pins the byte layout of the .trdb format from both sides. What the encoders write is compared
// with bytes laid out by hand, and the decoders are fed such bytes directly, so a mistake made
// alike in encoder and decoder cannot cancel itself out. The text cases fix how a name is
// converted, cut and read back. The scan tests write whole files, a 104-byte header and records of
// 228 bytes, and judge ScanRecords by what its visitor receives and by the end and offset it
// returns.
const HeaderFields kHeaderFields{1, -8, 20, 1024, 768, "DejaVu Sans", 12, 1, 0x00336699, -16777201};

// The negative Left and BackColor show that signed values survive the trip: -16777201 is
// 0xFF00000F, with both the highest and the lowest byte of its field set.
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
    EXPECT_EQ(Bytes(encoded.begin(), encoded.end()), RecordByHand(*SystemWindows1251(name), 1, -2));

    Bytes hand = RecordByHand(name, 2, 70000);
    trdb::RecordBytes bytes;
    std::copy(hand.begin(), hand.end(), bytes.begin());
    trdb::BookRecord decoded = trdb::DecodeBookRecord(bytes);
    EXPECT_EQ(decoded.FileName, name);
    EXPECT_EQ(decoded.InUse, 2);
    EXPECT_EQ(decoded.Line, 70000);
}

// Counts repetitions, not bytes: "ж" takes two bytes in UTF-8, so 221 of them make 442 bytes here
// but 221 in Windows-1251.
std::string Repeated(const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) repeated += text;
    return repeated;
}

// A book's path in its field: Windows-1251 where every character has a place there, else
// the path's own bytes; 222 bytes at most, cut at a whole character; read back as UTF-8
// whichever way it was written.
TEST(TrdbLayout, ARecordsNameIsWrittenInWindows1251WhereItFitsAndReadsBackAsUtf8) {
    // One slash and 221 letters fill the field of 222 exactly in Windows-1251; the same text would
    // need 443 bytes in UTF-8.
    const std::string cyrillic222 = "/" + Repeated("ж", 221);
    const std::string notUtf8 = "/" + Repeated("\xEA\xED\xE8\xE3\xE0", 50);  // "книга" in Windows-1251
    // The written column is compared byte for byte, and reads is the UTF-8 name that must come
    // back from those bytes; they differ where the field holds Windows-1251.
    const struct {
        const char* what;
        std::string path;
        std::string written;  // the bytes in the field
        std::string reads;    // the name read back from them
    } cases[] = {
        {"ASCII", "/home/anna/books/tale.txt", "/home/anna/books/tale.txt", "/home/anna/books/tale.txt"},
        {"Cyrillic", "/home/анна/Книги/Ёжик в тумане №2.txt",
         "/home/\xE0\xED\xED\xE0/\xCA\xED\xE8\xE3\xE8/\xA8\xE6\xE8\xEA \xE2 \xF2\xF3\xEC\xE0\xED\xE5 \xB9"
         "2.txt",
         "/home/анна/Книги/Ёжик в тумане №2.txt"},
        {"222 Cyrillic characters, whole", cyrillic222, *SystemWindows1251(cyrillic222), cyrillic222},
        {"230 Cyrillic characters, cut to 222", cyrillic222 + "жжжжжжжж", *SystemWindows1251(cyrillic222), cyrillic222},
        {"a Latin é", "/home/anna/Café/Книга.txt", "/home/anna/Café/Книга.txt", "/home/anna/Café/Книга.txt"},
        {"a Greek letter", "/книги/Ομηρος.txt", "/книги/Ομηρος.txt", "/книги/Ομηρος.txt"},
        {"a CJK character", "/книги/書.txt", "/книги/書.txt", "/книги/書.txt"},
        {"é first, cut at a whole character within 222 bytes of UTF-8", "/é" + Repeated("ж", 230),
         "/é" + Repeated("ж", 109), "/é" + Repeated("ж", 109)},
        {"é behind the first 222 characters", cyrillic222 + "é", *SystemWindows1251(cyrillic222), cyrillic222},
        {"é within 222 characters of 300", "/" + Repeated("ж", 150) + "é" + Repeated("ж", 149),
         *SystemWindows1251("/" + Repeated("ж", 150)), "/" + Repeated("ж", 150)},
        // "ВЁ" in Windows-1251 (C2 A8) would read as the UTF-8 of "¨": it stays UTF-8.
        {"Windows-1251 bytes that read as UTF-8", "/ВЁ", "/ВЁ", "/ВЁ"},
        // "Р¶" is the Windows-1251 of the UTF-8 of "ж": 222 characters of it would be written
        // as UTF-8 and not fit, 221 end in a lone "Р" and go into Windows-1251.
        {"cut where Windows-1251 bytes no longer read as UTF-8", Repeated("Р¶", 120),
         *SystemWindows1251(Repeated("Р¶", 110) + "Р"), Repeated("Р¶", 110) + "Р"},
        {"not UTF-8: its bytes, cut at 222", notUtf8, notUtf8.substr(0, 222), "/" + Repeated("книга", 44) + "к"},
    };
    // Two cuts worth tracing: "/é" takes 3 bytes, and 109 letters of 2 bytes bring it to 221, so a
    // 110th would end at 223 and is dropped whole. With é behind 150 letters, the 151 characters
    // before it go into Windows-1251, which keeps more of the path than UTF-8 could, where 222
    // bytes hold the slash and 110 letters.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const trdb::RecordBytes bytes = trdb::EncodeBookRecord({c.path, 1, 3});
        EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), RecordByHand(c.written, 1, 3));
        // For the path that is not UTF-8 the decoded name differs from the path's bytes, since
        // they are read as Windows-1251: 222 bytes are the slash, 44 times "книга" and one "к".
        // CutToTextField, checked next, keeps the raw bytes in that case, so the path still names
        // the file on disk.
        EXPECT_EQ(trdb::DecodeBookRecord(bytes).FileName, c.reads);
        // What a book keeps of its path is what reads back from the field.
        EXPECT_EQ(trdb::CutToTextField(c.path, trdb::kFileNameCapacity), c.path == notUtf8 ? c.written : c.reads);
    }
}

// The font name follows the same rule in its field of 64.
TEST(TrdbLayout, AFontNameIsWrittenInWindows1251AndCutAt64Characters) {
    const struct {
        std::string name;
        std::string written;
        std::string reads;
    } cases[] = {
        {"DejaVu Sans", "DejaVu Sans", "DejaVu Sans"},
        {"Шрифт Кириллица", *SystemWindows1251("Шрифт Кириллица"), "Шрифт Кириллица"},
        {Repeated("Ш", 70), *SystemWindows1251(Repeated("Ш", 64)), Repeated("Ш", 64)},
        {"Noto Sans 日本語", "Noto Sans 日本語", "Noto Sans 日本語"},
    };
    for (const auto& c : cases) {
        trdb::ViewHeader header;
        header.FontName = c.name;
        const trdb::HeaderBytes bytes = trdb::EncodeViewHeader(header);
        // Byte 20 of the header is the length of the name in bytes, and the text starts at byte
        // 21. The Japanese name stays UTF-8 with a length of 19: ten ASCII bytes and three
        // characters of three bytes.
        EXPECT_EQ(bytes[20], c.written.size()) << c.name;
        EXPECT_EQ(std::string(bytes.begin() + 21, bytes.begin() + 21 + bytes[20]), c.written) << c.name;
        EXPECT_EQ(trdb::DecodeViewHeader(bytes).FontName, c.reads) << c.name;
    }
}

// Both names fill their fields completely, so a length cut to the capacity gives back exactly the
// letters written, with no padding among them. The numbers behind the text must still be read
// correctly, which shows that their place does not depend on the length byte.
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
    // The hook is static state of platform::File and would go on failing operations in later tests
    // if it were left set.
    void TearDown() override { platform::File::SetFaultHook(nullptr); }

    // The names and offsets a scan visits, and how it ended.
    trdb::ScanResult Scan(std::vector<std::pair<std::string, int64_t>>& seen) {
        platform::File file;
        // EXPECT rather than ASSERT, because the fatal macros of GoogleTest return without a value
        // and cannot be used in a function that returns a result.
        EXPECT_TRUE(file.OpenExisting(path_, platform::FileAccess::ReadOnly));
        return trdb::ScanRecords(file, [&](const trdb::BookRecord& record, int64_t offset) {
            seen.emplace_back(record.FileName, offset);
            // False lets the scan go on, so seen collects the records up to its natural end.
            return false;
        });
    }

    TempHome home_;
    // Members are initialized in the order of their declaration, so home_ must stay above path_.
    std::string path_ = home_.File("base.trdb");
};

TEST_F(RecordScanTest, FindsTheCompleteRecordsOfAnyLength) {
    struct LengthCase {
        size_t headerBytes;
        int records;
        size_t partial;
    };
    // Covers files shorter than a header, a header alone, whole records, and a tail from 1 byte up
    // to 227, one short of a record.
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
        // The offset is where the next record would begin, whatever partial bytes lie there. For
        // {104, 2, 100} the file has 660 bytes and the scan ends at 104 + 456 = 560. With a header
        // of 0, 50 or 103 bytes the result is still 104, beyond the end of the file.
        EXPECT_EQ(result.offset, 104 + 228 * c.records) << label;
        // Fatal on a mismatch, because the loop below indexes seen by the expected count.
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
    // A stopped scan reports the start of the record the visitor stopped at, here "/b" at 332, and
    // not the position behind it.
    EXPECT_EQ(stopped.offset, 104 + 228);

    int reads = 0;
    platform::File::SetFaultHook([&](platform::FileOperation operation, const std::string&) {
        // Only reads are counted, and only the third one fails. A scan that skipped the failure
        // and read on would succeed at its fourth read, so the test also demands that it gives up
        // at once.
        return operation == platform::FileOperation::Read && ++reads == 3;
    });
    std::vector<std::string> seen;
    // The same open file is scanned again after the stop at "/b", and "/a" must come first: a scan
    // starts at the first record wherever the previous one ended.
    trdb::ScanResult failed = trdb::ScanRecords(file, [&](const trdb::BookRecord& record, int64_t) {
        seen.push_back(record.FileName);
        return false;
    });
    EXPECT_EQ(failed.end, trdb::ScanEnd::ReadFailed);
    // Two records from two good reads also fix that a record costs one read and that the header is
    // not read on the way.
    EXPECT_EQ(seen, (std::vector<std::string>{"/a", "/b"}));
}

}  // namespace
