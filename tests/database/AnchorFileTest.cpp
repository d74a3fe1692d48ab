// The companion file of anchors at byte level: what is written reads back as it was, a
// damaged file is told from one of a newer version, and an update under the database's
// hold keeps one anchor per slot, sets a damaged file aside and leaves a newer one alone.

#include <gtest/gtest.h>

#include <filesystem>

#include "TestEnvironment.h"
#include "TrdbBytes.h"
#include "database/AnchorFile.h"
#include "database/BookIdentity.h"
#include "platform/File.h"

namespace {

anchors::TextAnchor AnchorAt(uint32_t slot, int32_t line) {
    return {slot,
            line,
            "/home/ivan/Документы/Война и мир.txt",
            {3'000'000, 0x1234'5678'9abc'def0ULL},
            {"DejaVu Sans", 12, 1, 632, 96},
            line * 70,
            "Наташа вбежала в гостиную, держа"};
}

// The bytes of a file of a later version, sound by the rules that every version keeps.
std::vector<uint8_t> NewerVersionBytes() {
    std::vector<uint8_t> bytes = anchors::EncodeAnchors({AnchorAt(0, 5)});
    // Only the version, right after the magic, is changed; the rest stays a valid file.
    bytes[anchors::kAnchorMagicSize] = anchors::kAnchorFormatVersion + 1;
    // Computed after the version is changed and without the trailer that stores it. With the old
    // sum the file would count as damaged, not as newer.
    const uint64_t sum = anchors::Fnv1a(bytes.data(), bytes.size() - anchors::kAnchorTrailerSize);
    // The sum fills the last eight bytes, lowest byte first.
    for (size_t i = 0; i < 8; ++i) bytes[bytes.size() - 8 + i] = static_cast<uint8_t>(sum >> (8 * i));
    return bytes;
}

class AnchorFileTest : public testing::Test {
protected:
    AnchorFileTest() : database_(home_.File("Иван.trdb")), companion_(anchors::AnchorFilePath(database_)) {}

    // The database with records slots live records, held as a record operation holds it.
    void HoldDatabaseOf(int records) {
        Bytes bytes = EmptyHeaderBytes();
        // The number of records decides which slots exist: three make a file of 104 + 3 * 228 =
        // 788 bytes with slots 0 to 2.
        for (int i = 0; i < records; ++i) Append(bytes, RecordByHand("/home/ivan/Документы/Война и мир.txt", 1, i));
        WriteFileBytes(database_, bytes);
        // The file stays open in held_ after this returns, since the updates are given it as their
        // hold on the database.
        ASSERT_TRUE(held_.OpenExisting(database_, platform::FileAccess::ReadWrite));
    }

    // The order of these members matters: each path is built from the member before it, and held_,
    // declared last, is destroyed before the temporary home.
    TempHome home_;
    std::string database_;
    std::string companion_;
    platform::File held_;
};

TEST_F(AnchorFileTest, TheCompanionIsNamedAfterTheWholeDatabaseName) {
    EXPECT_EQ(anchors::AnchorFilePath("/home/ivan/Документы/Иван.trdb"), "/home/ivan/Документы/Иван.trdb-anchors");
}

TEST_F(AnchorFileTest, WhatIsWrittenReadsBackAsItWas) {
    // Slots 0 and 7 leave a gap, so a slot taken from the place in the list instead of the stored
    // value would be noticed.
    const std::vector<anchors::TextAnchor> written{AnchorAt(0, 5), AnchorAt(7, 1200)};
    const anchors::AnchorFileContent read = anchors::DecodeAnchors(anchors::EncodeAnchors(written));
    ASSERT_EQ(read.state, anchors::AnchorFileState::Read);
    ASSERT_EQ(read.anchors.size(), 2u);
    for (size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(read.anchors[i].slot, written[i].slot);
        EXPECT_EQ(read.anchors[i].line, written[i].line);
        EXPECT_EQ(read.anchors[i].name, written[i].name);
        EXPECT_EQ(read.anchors[i].book, written[i].book);
        EXPECT_EQ(read.anchors[i].layout, written[i].layout);
        EXPECT_EQ(read.anchors[i].position, written[i].position);
        EXPECT_EQ(read.anchors[i].fingerprint, written[i].fingerprint);
    }
}

TEST_F(AnchorFileTest, DamageIsToldFromANewerVersion) {
    const std::vector<uint8_t> sound = anchors::EncodeAnchors({AnchorAt(0, 5)});
    std::vector<uint8_t> flipped = sound;
    // One bit changes and the length does not, so the damage can be seen only from the content.
    flipped[30] ^= 0x01;
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        anchors::AnchorFileState state;
    } cases[] = {
        {"sound", sound, anchors::AnchorFileState::Read},
        {"a byte changed", flipped, anchors::AnchorFileState::Damaged},
        {"cut short", std::vector<uint8_t>(sound.begin(), sound.end() - 1), anchors::AnchorFileState::Damaged},
        {"empty", {}, anchors::AnchorFileState::Damaged},
        {"a text file", std::vector<uint8_t>{'F', 'V', 'A', 'N', 'C', 'H', 'O', 'R', ' ', 'x', 'x', 'x',
                                             'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'},
         anchors::AnchorFileState::Damaged},
        {"a newer version", NewerVersionBytes(), anchors::AnchorFileState::Newer},
    };
    for (const auto& c : cases) EXPECT_EQ(anchors::DecodeAnchors(c.bytes).state, c.state) << c.what;
}

TEST_F(AnchorFileTest, AnUpdateKeepsOneAnchorPerRecordOfTheDatabase) {
    HoldDatabaseOf(3);
    const anchors::TextAnchor first = AnchorAt(0, 5), second = AnchorAt(2, 9), again = AnchorAt(0, 40);
    const anchors::TextAnchor behind = AnchorAt(5, 1);
    ASSERT_TRUE(anchors::UpdateAnchorFile(held_, database_, 104, &first));
    ASSERT_TRUE(anchors::UpdateAnchorFile(held_, database_, 104 + 2 * 228, &second));
    // Offset 104 + 5 * 228 = 1244 lies past the 788 bytes of the three records. The call still
    // succeeds, but no anchor for slot 5 is left in the end.
    ASSERT_TRUE(anchors::UpdateAnchorFile(held_, database_, 104 + 5 * 228, &behind));
    ASSERT_TRUE(anchors::UpdateAnchorFile(held_, database_, 104, &again));
    anchors::AnchorFileContent content = anchors::ReadAnchorFile(database_);
    ASSERT_EQ(content.anchors.size(), 2u) << "slot 5 is behind the last record";
    EXPECT_EQ(content.anchors[0].line, 40);
    EXPECT_EQ(content.anchors[1].line, 9);

    // A null anchor removes the one of that slot and leaves the others.
    ASSERT_TRUE(anchors::UpdateAnchorFile(held_, database_, 104 + 2 * 228, nullptr));  // freed
    content = anchors::ReadAnchorFile(database_);
    ASSERT_EQ(content.anchors.size(), 1u);
    EXPECT_EQ(content.anchors[0].slot, 0u);
    // Comparing bytes also proves that nothing of the removed anchors remains in the file.
    EXPECT_EQ(ReadFileBytes(companion_), anchors::EncodeAnchors({again}));
}

TEST_F(AnchorFileTest, ADamagedFileIsSetAsideANewerOneLeftAlone) {
    HoldDatabaseOf(1);
    const anchors::TextAnchor anchor = AnchorAt(0, 5);
    WriteFileText(companion_, "не файл закладок");
    // The update succeeds in spite of the unreadable companion: the old content moves to the
    // ".bad" name and a new file holds just this anchor.
    EXPECT_TRUE(anchors::UpdateAnchorFile(held_, database_, 104, &anchor));
    EXPECT_EQ(ReadFileText(companion_ + ".bad"), "не файл закладок");
    EXPECT_EQ(ReadFileBytes(companion_), anchors::EncodeAnchors({anchor}));

    WriteFileBytes(companion_, NewerVersionBytes());
    // Here the update has to fail, and the comparison below shows that not a byte was changed.
    EXPECT_FALSE(anchors::UpdateAnchorFile(held_, database_, 104, &anchor));
    EXPECT_EQ(ReadFileBytes(companion_), NewerVersionBytes());
    EXPECT_EQ(anchors::ReadAnchorFile(database_).state, anchors::AnchorFileState::Newer);
}

TEST_F(AnchorFileTest, ABookIsKnownByItsLengthAndBothEnds) {
    const std::string book = home_.File("Война и мир.txt");
    std::string text(200'000, 'a');
    WriteFileText(book, text);
    const std::optional<anchors::BookIdentity> before = anchors::BookIdentityOf(book);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->size, 200'000u);
    // The length and both ends stay the same, so this edit goes unnoticed and the identity is
    // equal.
    text[100'000] = 'b';  // the middle, which the identity does not read
    WriteFileText(book, text);
    EXPECT_EQ(anchors::BookIdentityOf(book), before);
    // The length is still 200,000, so only the changed last byte can make the difference.
    text.back() = 'b';
    WriteFileText(book, text);
    EXPECT_FALSE(anchors::BookIdentityOf(book) == before);
    // A file that does not exist gives an empty optional, not an identity of size 0.
    EXPECT_FALSE(anchors::BookIdentityOf(home_.File("нет такой.txt")));
}

}  // namespace
