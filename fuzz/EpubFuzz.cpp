// The EPUB reading on any bytes: as a content document, read into a book text that holds
// what the viewer relies on and that lays out and paints; and, when the bytes are a ZIP
// archive, as a whole book, which gives a book text or a refusal with its reason, never a
// crash or a hang.

#include <QByteArray>
#include <optional>

#include "BookTextChecks.h"
#include "FuzzSupport.h"
#include "GuiChecks.h"
#include "text/BookLoadError.h"
#include "viewer/formats/BookPart.h"
#include "viewer/formats/EpubReader.h"
#include "viewer/formats/HtmlContentReader.h"
#include "viewer/formats/ZipArchive.h"

namespace {

// Small, so that the fuzzer meets books that unpack to more than the limit.
constexpr qint64 kSizeLimit = 1024 * 1024;

// The bytes as the one content document of a book, whose style sheets are the same bytes
// and which has no pictures.
BookText AsContentDocument(const QByteArray& bytes) {
    BookText book;
    TextFormatTable textFormats(book.textFormats);
    ParagraphFormatTable paragraphFormats(book.paragraphFormats);
    BookPart part;
    std::optional<BookStyleSheet> styleSheet;
    HtmlContentReader reader(
        part, textFormats, paragraphFormats,
        [&](const QByteArray&) -> const BookStyleSheet& {
            if (!styleSheet) styleSheet.emplace().Add(QString::fromUtf8(bytes));
            return *styleSheet;
        },
        [](const QByteArray&) { return -1; });
    reader.Read(bytes, "OEBPS/text/chapter.xhtml");
    part.Finish();
    if (part.ParagraphCount() > 0) part.MoveTo(book, {});
    if (book.paragraphs.empty()) book.paragraphs.push_back({0, 0});
    return book;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = (StartOffscreenGui(), true);
    (void)started;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (IsZipArchive(bytes)) {
        const ZipReader archive(bytes);
        if (IsEpub(archive)) {
            try {
                CheckBookText(ReadEpub(archive, kSizeLimit));
            } catch (const UnreadableBookContent& refused) {
                FUZZ_REQUIRE(!QString::fromStdString(refused.what()).isEmpty());
            }
        }
        return 0;
    }
    BookText book = AsContentDocument(bytes);
    CheckBookText(book);
    CheckLaysOutAndPaints(std::move(book));
    return 0;
}
