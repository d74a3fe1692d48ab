// The record operations over a database file of any bytes: the resume lookup, both lists,
// adding and rewriting a bookmark (nothing at all while no book is open). Each result is
// checked against the file's bytes read here by the layout alone: the records are the
// complete 228-byte pieces from offset 104, a write lands in the first free slot or at
// 104 + 228·n, and nothing else changes.

#include <optional>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/Miscella.h"
#include "database/BookmarkRecords.h"
#include "database/TrdbLayout.h"
#include "platform/File.h"
#include "platform/TextCase.h"

namespace {

using trdb::kHeaderSize;
using trdb::kRecordSize;
using trdb::kRecordsOffset;

const char kDefaultBook[] = "/home/читатель/Книги/Повесть.txt";

struct StoredRecord {
    trdb::BookRecord record;
    size_t offset;
};

std::vector<StoredRecord> CompleteRecords(const std::string& file) {
    std::vector<StoredRecord> records;
    for (size_t offset = kRecordsOffset; offset + kRecordSize <= file.size(); offset += kRecordSize) {
        trdb::RecordBytes bytes{};
        std::copy(file.begin() + offset, file.begin() + offset + kRecordSize, bytes.begin());
        records.push_back({trdb::DecodeBookRecord(bytes), offset});
    }
    return records;
}

std::string Encoded(const trdb::BookRecord& record) {
    trdb::RecordBytes bytes = trdb::EncodeBookRecord(record);
    return {bytes.begin(), bytes.end()};
}

std::string Encoded(const trdb::ViewHeader& header) {
    trdb::HeaderBytes bytes = trdb::EncodeViewHeader(header);
    return {bytes.begin(), bytes.end()};
}

bool SameRecord(const trdb::BookRecord& a, const trdb::BookRecord& b) {
    return a.FileName == b.FileName && a.InUse == b.InUse && a.Line == b.Line;
}

// The file after a record write at offset into before: the header when before was shorter
// than a header, the bytes up to the record, the record, and whatever followed it.
std::string ExpectedAfterWrite(const std::string& before, size_t offset, const trdb::BookRecord& record,
                               const trdb::ViewHeader& header) {
    std::string expected =
        before.size() < static_cast<size_t>(kHeaderSize) ? Encoded(header) : before.substr(0, offset);
    expected.resize(offset, '\0');
    expected += Encoded(record);
    if (before.size() > offset + kRecordSize) expected += before.substr(offset + kRecordSize);
    return expected;
}

// A length of 0 or 104 + 228·n.
bool HasWholeLayout(const std::string& file) {
    return file.empty() ||
           (file.size() >= static_cast<size_t>(kHeaderSize) && (file.size() - kHeaderSize) % kRecordSize == 0);
}

size_t AppendOffset(const std::vector<StoredRecord>& records) { return kRecordsOffset + records.size() * kRecordSize; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = ScratchFolder() + "/book-marks.trdb";
    static int messages = 0;
    static const bool boxInstalled =
        (Miscella::SetErrorBox([](const std::string&, const std::string&) { ++messages; }), true);
    (void)boxInstalled;
    messages = 0;

    WriteWholeFile(path, data, size);
    const std::string before(reinterpret_cast<const char*>(data), size);
    const std::vector<StoredRecord> records = CompleteRecords(before);
    const std::string firstName = records.empty() ? std::string() : records.front().record.FileName;
    const std::string bookName = firstName.empty() ? kDefaultBook : firstName;

    // The resume lookup: the first complete live record with the very same name.
    {
        platform::File database;
        FUZZ_REQUIRE(database.OpenExisting(path, platform::FileAccess::ReadWrite));
        trdb::BookRecord book{bookName, 1, 0};
        LookUpResumeLine(database, book);
        std::optional<trdb::BookRecord> expected;
        for (const StoredRecord& stored : records)
            if (stored.record.InUse != 0 && stored.record.FileName == bookName) {
                expected = stored.record;
                break;
            }
        FUZZ_REQUIRE(SameRecord(book, expected.value_or(trdb::BookRecord{bookName, 1, 0})));
    }

    // The book's bookmarks, in file order.
    size_t bookmarks = 0;
    for (const StoredRecord& stored : records)
        bookmarks += stored.record.InUse != 0 && platform::EqualIgnoringCase(stored.record.FileName, bookName);
    size_t listed = 0;
    ListBookmarkRecords(path, bookName, [&](const trdb::BookRecord& record) {
        FUZZ_REQUIRE(listed < bookmarks);
        FUZZ_REQUIRE(record.FileName.size() <= static_cast<size_t>(trdb::kFileNameCapacity));
        ++listed;
    });
    FUZZ_REQUIRE(listed == bookmarks);

    // The books: each live name once, no two that match ignoring case.
    std::vector<std::string> books;
    ListBookRecords(path, [&](const std::string& name) {
        for (const std::string& earlier : books) FUZZ_REQUIRE(!platform::EqualIgnoringCase(earlier, name));
        books.push_back(name);
    });
    for (const StoredRecord& stored : records) {
        if (stored.record.InUse == 0) continue;
        size_t matches = 0;
        for (const std::string& name : books) matches += platform::EqualIgnoringCase(name, stored.record.FileName);
        FUZZ_REQUIRE(matches == 1);
    }
    FUZZ_REQUIRE(ReadWholeFile(path) == before);

    // Adding: into the first free slot, else appended at 104 + 228·n.
    trdb::ViewHeader view;
    view.FontName = "DejaVu Sans";
    view.FontSize = 12;
    size_t addOffset = AppendOffset(records);
    for (const StoredRecord& stored : records)
        if (stored.record.InUse == 0) {
            addOffset = stored.offset;
            break;
        }
    const int32_t position = size > 0 ? static_cast<int32_t>(data[size - 1]) * 7 - 300 : 0;
    trdb::BookRecord book{bookName, 0, 0};
    AddBookmarkRecord(path, book, position, view);
    FUZZ_REQUIRE(SameRecord(book, trdb::BookRecord{bookName, 1, position}));
    const std::string afterAdd = ReadWholeFile(path);
    FUZZ_REQUIRE(afterAdd == ExpectedAfterWrite(before, addOffset, book, view));
    if (HasWholeLayout(before)) FUZZ_REQUIRE(HasWholeLayout(afterAdd));

    // Rewriting bookmark number ordinal (or one past the last: appended).
    const std::vector<StoredRecord> recordsNow = CompleteRecords(afterAdd);
    std::vector<size_t> offsetsNow;
    for (const StoredRecord& stored : recordsNow)
        if (stored.record.InUse != 0 && platform::EqualIgnoringCase(stored.record.FileName, bookName))
            offsetsNow.push_back(stored.offset);
    const uint32_t ordinal = size > 0 ? data[0] % (offsetsNow.size() + 2) : 0;
    const uint8_t inUse = size > 1 ? data[1] % 2 : 0;
    const size_t rewriteOffset = ordinal < offsetsNow.size() ? offsetsNow[ordinal] : AppendOffset(recordsNow);
    RewriteBookmarkRecord(path, book, ordinal, inUse, position + 1, view);
    FUZZ_REQUIRE(SameRecord(book, trdb::BookRecord{bookName, inUse, position + 1}));
    FUZZ_REQUIRE(ReadWholeFile(path) == ExpectedAfterWrite(afterAdd, rewriteOffset, book, view));

    // With no book open (no name) neither writer touches the file.
    const std::string afterRewrite = ReadWholeFile(path);
    trdb::BookRecord nameless{"", 0, 0};
    AddBookmarkRecord(path, nameless, position, view);
    RewriteBookmarkRecord(path, nameless, ordinal, 1, position, view);
    FUZZ_REQUIRE(SameRecord(nameless, trdb::BookRecord{"", 0, 0}));
    FUZZ_REQUIRE(ReadWholeFile(path) == afterRewrite);

    FUZZ_REQUIRE(messages == 0);
    return 0;
}
