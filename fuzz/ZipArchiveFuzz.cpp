// The reading of ZIP archives on any bytes behind a local file header: an archive gives
// its one FictionBook book, no book, or a refusal with its reason, never two of these,
// and never a crash or a hang; a book it gives is within the size limit and is read.
// Then the same bytes as a book file, as the viewer opens them.

#include <QByteArray>

#include "BookTextChecks.h"
#include "FuzzSupport.h"
#include "viewer/formats/BookFile.h"
#include "viewer/formats/FictionBookReader.h"
#include "viewer/formats/ZipArchive.h"

namespace {

// Small, so that the fuzzer meets archives that unpack to more than the limit.
constexpr qint64 kSizeLimit = 1024 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!IsZipArchive(bytes)) bytes.prepend("PK\x03\x04");
    const ArchivedBook archived = FictionBookInArchive(bytes, kSizeLimit);
    FUZZ_REQUIRE(!archived.found || archived.refusal.isEmpty());
    if (archived.found) {
        FUZZ_REQUIRE(archived.book.size() <= kSizeLimit);
        FUZZ_REQUIRE(IsFictionBook(archived.book));
        CheckBookText(ReadFictionBook(archived.book));
    }
    try {
        CheckBookText(ParseBook(bytes));
    } catch (const UnreadableBookContent& refused) {
        FUZZ_REQUIRE(!QString::fromStdString(refused.what()).isEmpty());
    }
    return 0;
}
