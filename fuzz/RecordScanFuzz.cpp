// The record operations over a database file of any bytes: the resume lookup, both lists,
// adding and rewriting a bookmark (nothing at all while no book is open). Each result is
// checked against the file's bytes read here by the layout alone: the records are the
// complete 228-byte pieces from offset 104, a write lands in the first free slot or at
// 104 + 228·n, and nothing else changes.
//
// The names: every stored name reads as UTF-8 (itself when it is UTF-8, else converted
// from Windows-1251 and back to its bytes), the book is given by the first record's name
// as it reads or as its stored bytes (a path that is not UTF-8), with the same results,
// and the scans' comparisons agree with the upper-cased texts built here.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/Miscella.h"
#include "database/BookmarkRecords.h"
#include "database/TrdbLayout.h"
#include "platform/File.h"
#include "platform/FileIdentity.h"
#include "platform/TextCase.h"
#include "platform/Utf8.h"
#include "platform/Windows1251.h"

namespace {

using trdb::kHeaderSize;
using trdb::kRecordSize;
using trdb::kRecordsOffset;

const char kDefaultBook[] = "/home/читатель/Книги/Повесть.txt";

struct StoredRecord {
    trdb::BookRecord record;  // as the layout reads it
    std::string storedName;   // the name's bytes in the file
    size_t offset;
};

std::vector<StoredRecord> CompleteRecords(const std::string& file) {
    std::vector<StoredRecord> records;
    for (size_t offset = kRecordsOffset; offset + kRecordSize <= file.size(); offset += kRecordSize) {
        trdb::RecordBytes bytes{};
        std::copy(file.begin() + offset, file.begin() + offset + kRecordSize, bytes.begin());
        const size_t length = std::min<size_t>(bytes[0], trdb::kFileNameCapacity);
        records.push_back({trdb::DecodeBookRecord(bytes), file.substr(offset + 1, length), offset});
    }
    return records;
}

// A stored name reads as itself when it is UTF-8, else as the UTF-8 of its Windows-1251
// characters, which give its bytes back.
void CheckReading(const StoredRecord& stored) {
    const std::string& name = stored.record.FileName;
    FUZZ_REQUIRE(platform::IsValidUtf8(name));
    if (platform::IsValidUtf8(stored.storedName))
        FUZZ_REQUIRE(name == stored.storedName);
    else
        FUZZ_REQUIRE(platform::Utf8ToWindows1251(name) == stored.storedName);
}

// The bytes a name that fits its field is written as: Windows-1251 where that reads back as
// the name, else the name's own bytes.
std::string WrittenName(const std::string& name) {
    const std::optional<std::string> windows1251 = platform::Utf8ToWindows1251(name);
    if (windows1251 && platform::Utf8OrWindows1251(*windows1251) == name) return *windows1251;
    return name;
}

// A name written into a record reads back as it read in memory, in its written bytes.
void CheckWriting(const std::string& fileName) {
    const trdb::RecordBytes bytes = trdb::EncodeBookRecord({fileName, 1, 0});
    const std::string written(bytes.begin() + 1, bytes.begin() + 1 + bytes[0]);
    FUZZ_REQUIRE(trdb::DecodeBookRecord(bytes).FileName == platform::Utf8OrWindows1251(fileName));
    if (platform::IsValidUtf8(fileName)) FUZZ_REQUIRE(written == WrittenName(fileName));
}

// A path cut for its field keeps the longest start of whole characters whose written form
// fits: it reads back whole, and one more character would not.
void CheckCut(const std::string& path) {
    const std::string cut = trdb::CutToTextField(path, trdb::kFileNameCapacity);
    FUZZ_REQUIRE(path.compare(0, cut.size(), cut) == 0);
    CheckWriting(cut);
    if (!platform::IsValidUtf8(path)) {
        FUZZ_REQUIRE(cut == path.substr(0, trdb::kFileNameCapacity));
        return;
    }
    FUZZ_REQUIRE(platform::IsValidUtf8(cut));
    if (cut.size() == path.size()) return;
    char32_t next = 0;
    const std::string longer = path.substr(0, cut.size() + platform::DecodeUtf8(path, cut.size(), next));
    FUZZ_REQUIRE(trdb::DecodeBookRecord(trdb::EncodeBookRecord({longer, 1, 0})).FileName != longer);
}

// The names, as they read, that the book's records may be stored under: its own, and for a
// name of more than a field's bytes of UTF-8 the start that earlier versions stored.
std::vector<std::string> NamesOfBook(const std::string& fileName) {
    std::vector<std::string> names{platform::Utf8OrWindows1251(fileName)};
    if (platform::IsValidUtf8(fileName) && fileName.size() > static_cast<size_t>(trdb::kFileNameCapacity))
        names.push_back(Miscella::CutToBytes(fileName, trdb::kFileNameCapacity));
    return names;
}

std::string Upper(const std::string& name) { return platform::UpperCaseText(platform::Utf8OrWindows1251(name)); }

// Whether the record's name, exactly as stored, leads to an existing file other than the
// one at bookPath: then it is that file's record, whatever the letter case.
bool NamesAnotherFile(const StoredRecord& stored, const std::string& bookPath) {
    const std::string path = BookPathOf(stored.storedName);
    if (path == bookPath) return false;
    const std::optional<platform::FileIdentity> file = platform::IdentityOf(path);
    const std::optional<platform::FileIdentity> book = platform::IdentityOf(bookPath);
    return file && (!book || *file != *book);
}

bool IsBookmarkOf(const StoredRecord& stored, const std::vector<std::string>& bookNames, const std::string& bookPath) {
    if (stored.record.InUse == 0) return false;
    for (const std::string& name : bookNames)
        if (Upper(stored.record.FileName) == Upper(name)) return !NamesAnotherFile(stored, bookPath);
    return false;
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
    for (const StoredRecord& stored : records) {
        CheckReading(stored);
        CheckWriting(stored.record.FileName);
    }
    // The book: the first record's name as it reads, or as its bytes, or the default one.
    const bool byStoredBytes = size > 2 && data[2] % 2 == 1;
    const std::string firstName = records.empty() ? std::string()
                                  : byStoredBytes ? records.front().storedName
                                                  : records.front().record.FileName;
    const std::string bookName = firstName.empty() ? kDefaultBook : firstName;
    const std::vector<std::string> bookNames = NamesOfBook(bookName);
    CheckWriting(bookName);
    // Long paths made of the names, to cut for the field.
    CheckCut(bookName + bookName);
    if (records.size() > 1) CheckCut(bookNames.front() + "/" + records[1].record.FileName + records[1].record.FileName);

    // The resume lookup: the first complete live record whose name reads as the book's.
    {
        platform::File database;
        FUZZ_REQUIRE(database.OpenExisting(path, platform::FileAccess::ReadWrite));
        trdb::BookRecord book{bookName, 1, 0};
        FUZZ_REQUIRE(LookUpResumeLine(database, book) == RecordOutcome::Done);
        trdb::BookRecord expected{bookName, 1, 0};
        for (const StoredRecord& stored : records)
            if (stored.record.InUse != 0 &&
                std::find(bookNames.begin(), bookNames.end(), stored.record.FileName) != bookNames.end()) {
                expected.InUse = stored.record.InUse;
                expected.Line = stored.record.Line;
                break;
            }
        FUZZ_REQUIRE(SameRecord(book, expected));
    }

    // The book's bookmarks, in file order, each with its path: its stored bytes or the
    // name as it reads.
    std::vector<const StoredRecord*> bookmarks;
    for (const StoredRecord& stored : records)
        if (IsBookmarkOf(stored, bookNames, bookName)) bookmarks.push_back(&stored);
    size_t listed = 0;
    const RecordOutcome listedBookmarks =
        ListBookmarkRecords(path, bookName, [&](const trdb::BookRecord& record, const std::string& bookPath) {
            FUZZ_REQUIRE(listed < bookmarks.size());
            const StoredRecord& expected = *bookmarks[listed];
            FUZZ_REQUIRE(SameRecord(record, expected.record));
            FUZZ_REQUIRE(bookPath == expected.storedName ||
                         (bookPath == record.FileName && !platform::IsValidUtf8(expected.storedName)));
            ++listed;
        });
    FUZZ_REQUIRE(listedBookmarks == RecordOutcome::Done);
    FUZZ_REQUIRE(listed == bookmarks.size());

    // The books: each live name once, as its first live record reads, in the order of first
    // appearance; no two that match ignoring case.
    std::vector<std::string> books;
    std::vector<std::string> firstSpellings;
    std::vector<const StoredRecord*> firstRecords;
    for (const StoredRecord& stored : records) {
        if (stored.record.InUse == 0) continue;
        bool seen = false;
        for (const StoredRecord* earlier : firstRecords)
            seen = seen || (Upper(earlier->record.FileName) == Upper(stored.record.FileName) &&
                            !NamesAnotherFile(stored, BookPathOf(earlier->storedName)));
        if (seen) continue;
        firstSpellings.push_back(stored.record.FileName);
        firstRecords.push_back(&stored);
    }
    FUZZ_REQUIRE(ListBookRecords(path, [&](const std::string& name, const std::string&) { books.push_back(name); }) ==
                 RecordOutcome::Done);
    FUZZ_REQUIRE(books == firstSpellings);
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
    FUZZ_REQUIRE(AddBookmarkRecord(path, book, position, view) == RecordOutcome::Done);
    FUZZ_REQUIRE(SameRecord(book, trdb::BookRecord{bookName, 1, position}));
    const std::string afterAdd = ReadWholeFile(path);
    FUZZ_REQUIRE(afterAdd == ExpectedAfterWrite(before, addOffset, book, view));
    if (HasWholeLayout(before)) FUZZ_REQUIRE(HasWholeLayout(afterAdd));

    // Rewriting bookmark number ordinal (or one past the last: appended).
    const std::vector<StoredRecord> recordsNow = CompleteRecords(afterAdd);
    std::vector<size_t> offsetsNow;
    for (const StoredRecord& stored : recordsNow)
        if (IsBookmarkOf(stored, bookNames, bookName)) offsetsNow.push_back(stored.offset);
    const uint32_t ordinal = size > 0 ? data[0] % (offsetsNow.size() + 2) : 0;
    const uint8_t inUse = size > 1 ? data[1] % 2 : 0;
    const size_t rewriteOffset = ordinal < offsetsNow.size() ? offsetsNow[ordinal] : AppendOffset(recordsNow);
    FUZZ_REQUIRE(RewriteBookmarkRecord(path, book, ordinal, inUse, position + 1, view) == RecordOutcome::Done);
    FUZZ_REQUIRE(SameRecord(book, trdb::BookRecord{bookName, inUse, position + 1}));
    FUZZ_REQUIRE(ReadWholeFile(path) == ExpectedAfterWrite(afterAdd, rewriteOffset, book, view));

    // With no book open (no name) neither writer touches the file.
    const std::string afterRewrite = ReadWholeFile(path);
    trdb::BookRecord nameless{"", 0, 0};
    FUZZ_REQUIRE(AddBookmarkRecord(path, nameless, position, view) == RecordOutcome::Done);
    FUZZ_REQUIRE(RewriteBookmarkRecord(path, nameless, ordinal, 1, position, view) == RecordOutcome::Done);
    FUZZ_REQUIRE(SameRecord(nameless, trdb::BookRecord{"", 0, 0}));
    FUZZ_REQUIRE(ReadWholeFile(path) == afterRewrite);

    FUZZ_REQUIRE(messages == 0);
    return 0;
}
