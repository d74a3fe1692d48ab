// The view header of a database file of any bytes: decoding and encoding round trips,
// reading it from the file, and writing it back, which replaces the first 104 bytes only.
// The font name is also taken from the input, to cut texts that are not valid UTF-8; a
// stored name reads as UTF-8 whether it was stored so or in Windows-1251.

#include <cerrno>
#include <cstdio>
#include <string>

#include "FuzzSupport.h"
#include "database/TrdbLayout.h"
#include "database/ViewHeaderFile.h"
#include "platform/Utf8.h"
#include "platform/Windows1251.h"

namespace {

using trdb::kHeaderSize;

std::string Encoded(const trdb::ViewHeader& header) {
    trdb::HeaderBytes bytes = trdb::EncodeViewHeader(header);
    return {bytes.begin(), bytes.end()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = ScratchFolder() + "/look.trdb";
    const std::string before(reinterpret_cast<const char*>(data), size);

    trdb::HeaderBytes bytes{};
    std::copy(before.begin(), before.begin() + std::min<size_t>(size, kHeaderSize), bytes.begin());
    const trdb::ViewHeader decoded = trdb::DecodeViewHeader(bytes);
    // The name reads as UTF-8 and is written back whole.
    FUZZ_REQUIRE(platform::IsValidUtf8(decoded.FontName));
    FUZZ_REQUIRE(trdb::DecodeViewHeader(trdb::EncodeViewHeader(decoded)).FontName == decoded.FontName);
    const std::string encoded = Encoded(decoded);
    FUZZ_REQUIRE(Encoded(trdb::DecodeViewHeader(trdb::EncodeViewHeader(decoded))) == encoded);

    // A name of any bytes is cut to a start that fits the field and reads back as it was.
    trdb::ViewHeader named = decoded;
    named.FontName = before;
    const std::string start = trdb::CutToTextField(before, trdb::kFontNameCapacity);
    FUZZ_REQUIRE(before.compare(0, start.size(), start) == 0);
    const trdb::ViewHeader cut = trdb::DecodeViewHeader(trdb::EncodeViewHeader(named));
    FUZZ_REQUIRE(cut.FontName == platform::Utf8OrWindows1251(start));

    WriteWholeFile(path, data, size);
    const std::optional<trdb::ViewHeader> read = ReadViewHeaderFile(path);
    FUZZ_REQUIRE(read.has_value() == (size >= static_cast<size_t>(kHeaderSize)));
    if (read) FUZZ_REQUIRE(Encoded(*read) == encoded);

    errno = 0;
    WriteViewHeaderFile(path, named);
    const int writeErrno = errno;
    std::string expected = Encoded(named);
    if (size > static_cast<size_t>(kHeaderSize)) expected += before.substr(kHeaderSize);
    const std::string after = ReadWholeFile(path);
    if (after != expected)
        std::fprintf(stderr, "header write: %zu bytes before, %zu after, %zu expected, unchanged: %d, errno %d\n", size,
                     after.size(), expected.size(), after == before, writeErrno);
    FUZZ_REQUIRE(after == expected);
    return 0;
}
