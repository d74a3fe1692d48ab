#include "viewer/formats/EpubReader.h"

#include "platform/WorkerPool.h"
#include "text/BookLoadError.h"
#include "viewer/formats/BookPart.h"
#include "viewer/formats/EpubFiles.h"
#include "viewer/formats/EpubPackage.h"
#include "viewer/formats/HtmlContentReader.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>

namespace {

constexpr char kMimetypePath[] = "mimetype";
constexpr char kEpubMimetype[] = "application/epub+zip";
// More files than any book has (a picture book has some thousands): a bigger archive is no book.
constexpr size_t kMaxFiles = 20000;
constexpr const char* kContentSuffixes[] = {".xhtml", ".html", ".htm"};
// The content documents take a thread more for this many bytes of them: less is read
// before another thread would have started.
constexpr qint64 kBytesPerThread = 64 * 1024;

// The content documents in the archive's order, for a book without a package.
std::vector<QByteArray> ContentDocuments(const ZipReader& archive) {
    std::vector<QByteArray> documents;
    for (const ZipReader::Entry& entry : *archive.Entries()) {
        const QByteArray name = entry.name.toLower();
        if (std::any_of(std::begin(kContentSuffixes), std::end(kContentSuffixes),
                        [&](const char* suffix) { return name.endsWith(suffix); }))
            documents.push_back(entry.name);
    }
    return documents;
}

EpubPackage PackageOf(const ZipReader& archive, EpubFiles& files) {
    const std::optional<QByteArray> container = files.Read(kEpubContainerPath);
    const std::optional<QByteArray> packagePath = container ? PackagePath(*container) : std::nullopt;
    const std::optional<QByteArray> package = packagePath ? files.Read(*packagePath) : std::nullopt;
    EpubPackage read = package ? ReadPackage(*package, *packagePath) : EpubPackage();
    if (read.readingOrder.empty()) read.readingOrder = ContentDocuments(archive);
    return read;
}

// A content document read on its own: its part, and the formats and pictures that the part
// refers to by their index here.
struct Chapter {
    BookPart part;
    std::vector<TextFormat> textFormats{TextFormat()};
    std::vector<ParagraphFormat> paragraphFormats{ParagraphFormat()};
    std::vector<const Picture*> pictures;  // by reference
};

Chapter ReadChapter(EpubFiles& files, const QByteArray& path) {
    Chapter chapter;
    const std::optional<QByteArray> document = files.Read(path);
    if (!document) return chapter;
    TextFormatTable textFormats(chapter.textFormats);
    ParagraphFormatTable paragraphFormats(chapter.paragraphFormats);
    std::map<const Picture*, int32_t> referenceOf;
    HtmlContentReader content(
        chapter.part, textFormats, paragraphFormats,
        [&](const QByteArray& sheet) -> const BookStyleSheet& { return files.StyleSheetAt(sheet); },
        [&](const QByteArray& picturePath) {
            const Picture* picture = files.PictureAt(picturePath);
            if (!picture) return -1;
            const auto [known, added] = referenceOf.emplace(picture, static_cast<int32_t>(chapter.pictures.size()));
            if (added) chapter.pictures.push_back(picture);
            return known->second;
        });
    content.Read(*document, path);
    return chapter;
}

// The book's content documents, read into their chapters on the pool's threads, each thread
// taking the next one in the reading order when it is done with its last. Throws as
// EpubFiles::Read does; the first exception stops every thread at its next document.
std::vector<Chapter> ReadChapters(EpubFiles& files, const std::vector<QByteArray>& readingOrder,
                                  platform::WorkerPool& pool) {
    std::vector<Chapter> chapters(readingOrder.size());
    pool.Run(static_cast<int>(chapters.size()), [&](int i) {
        chapters[static_cast<size_t>(i)] = ReadChapter(files, readingOrder[static_cast<size_t>(i)]);
    });
    return chapters;
}

// Reads the content documents into part, in the reading order: on several threads when
// they are big enough, and their formats and pictures made the book's.
void ReadContent(BookText& book, BookPart& part, const ZipReader& archive, qint64 sizeLimit, qint64 unpacked,
                 const std::vector<QByteArray>& readingOrder) {
    TextFormatTable textFormats(book.textFormats);
    ParagraphFormatTable paragraphFormats(book.paragraphFormats);
    std::map<const Picture*, int32_t> pictureIndex;
    const auto take = [&](Chapter chapter) {
        BookPart::Renumbering renumbering;
        for (const TextFormat& format : chapter.textFormats)
            renumbering.textFormats.push_back(textFormats.Intern(format));
        for (const ParagraphFormat& format : chapter.paragraphFormats)
            renumbering.paragraphFormats.push_back(paragraphFormats.Intern(format));
        for (const Picture* picture : chapter.pictures) {
            const auto [known, added] = pictureIndex.emplace(picture, static_cast<int32_t>(book.pictures.size()));
            if (added) book.pictures.push_back(*picture);
            renumbering.pictures.push_back(known->second);
        }
        part.Append(chapter.part, renumbering);
    };

    qint64 size = 0;  // as the archive says, up to the limit
    for (const QByteArray& path : readingOrder)
        if (const int index = archive.IndexOf(path); index >= 0)
            size =
                std::min(size + std::clamp<qint64>((*archive.Entries())[static_cast<size_t>(index)].size, 0, sizeLimit),
                         sizeLimit);
    const qint64 threads = std::min<qint64>(
        {size / kBytesPerThread, platform::UsableCoreCount(), static_cast<qint64>(readingOrder.size())});
    platform::WorkerPool pool(static_cast<int>(std::max<qint64>(threads, 1)));
    if (pool.Size() > 1) {
        PrepareHtmlParsing();
        EpubFiles files(archive, sizeLimit, unpacked, pool.Size());
        std::optional<std::vector<Chapter>> chapters;
        try {
            chapters = ReadChapters(files, readingOrder, pool);
        } catch (const EpubFiles::MayPassLimit&) {
        }
        if (chapters) {
            std::vector<const BookPart*> parts;
            for (const Chapter& chapter : *chapters) parts.push_back(&chapter.part);
            part.ReserveFor(parts);
            for (Chapter& chapter : *chapters) take(std::exchange(chapter, Chapter()));
            return;
        }
    }
    EpubFiles files(archive, sizeLimit, unpacked, 1);
    for (const QByteArray& path : readingOrder) take(ReadChapter(files, path));
}

}  // namespace

bool IsEpub(const ZipReader& archive) {
    if (!archive.Entries()) return false;
    if (archive.IndexOf(kEpubContainerPath) >= 0) return true;
    const int mimetype = archive.IndexOf(kMimetypePath);
    if (mimetype < 0 || (*archive.Entries())[static_cast<size_t>(mimetype)].size > qint64{sizeof kEpubMimetype} * 2)
        return false;
    const std::optional<QByteArray> contents = archive.Read(mimetype);
    return contents && contents->trimmed() == kEpubMimetype;
}

BookText ReadEpub(const ZipReader& archive, qint64 sizeLimit) {
    if (archive.Entries()->size() > kMaxFiles)
        throw UnreadableBookContent(
            QStringLiteral("В архиве больше %1 файлов, это не книга").arg(kMaxFiles).toStdString());
    EpubFiles files(archive, sizeLimit, 0, 1);
    if (const std::optional<QByteArray> encryption = files.Read(kEpubEncryptionPath);
        encryption && NamesDrm(*encryption))
        throw UnreadableBookContent("Книга зашифрована (DRM)");

    const EpubPackage package = PackageOf(archive, files);
    BookText book;
    BookPart part;
    {
        TextFormatTable textFormats(book.textFormats);
        ParagraphFormatTable paragraphFormats(book.paragraphFormats);
        WriteTitleBlock(part, package.authors, package.title, textFormats, paragraphFormats);
    }
    ReadContent(book, part, archive, sizeLimit, files.Unpacked(), package.readingOrder);

    part.Finish();
    std::vector<int32_t> samePicture(book.pictures.size());
    for (size_t i = 0; i < samePicture.size(); ++i) samePicture[i] = static_cast<int32_t>(i);
    if (part.ParagraphCount() > 0) part.MoveTo(book, samePicture);
    if (book.paragraphs.empty()) book.paragraphs.push_back({0, 0});
    return book;
}
