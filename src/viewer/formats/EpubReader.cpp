#include "viewer/formats/EpubReader.h"

#include "text/BookLoadError.h"
#include "viewer/formats/BookPart.h"
#include "viewer/formats/BookPicture.h"
#include "viewer/formats/EpubPackage.h"
#include "viewer/formats/HtmlContentReader.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace {

constexpr char kMimetypePath[] = "mimetype";
constexpr char kEpubMimetype[] = "application/epub+zip";
// More files than any book has (a picture book has some thousands): a bigger archive is no book.
constexpr size_t kMaxFiles = 20000;
constexpr const char* kContentSuffixes[] = {".xhtml", ".html", ".htm"};

// The files of the book as they are read, all of them together within the size limit.
class EpubFiles {
public:
    EpubFiles(const ZipReader& archive, qint64 sizeLimit) : archive_(archive), sizeLimit_(sizeLimit) {}

    // The file at path; nothing when there is none, or it is encrypted or damaged. Throws
    // UnreadableBookContent when it would take the book past the size limit.
    std::optional<QByteArray> Read(const QByteArray& path) {
        const int index = archive_.IndexOf(path);
        if (index < 0) return std::nullopt;
        const qint64 size = (*archive_.Entries())[static_cast<size_t>(index)].size;
        if (size > sizeLimit_ - unpacked_) throw UnreadableBookContent(TooBigRefusal(sizeLimit_).toStdString());
        std::optional<QByteArray> contents = archive_.Read(index);
        if (contents) unpacked_ += size;
        return contents;
    }

private:
    const ZipReader& archive_;
    const qint64 sizeLimit_;
    qint64 unpacked_ = 0;
};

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
    EpubFiles files(archive, sizeLimit);
    if (const std::optional<QByteArray> encryption = files.Read(kEpubEncryptionPath);
        encryption && NamesDrm(*encryption))
        throw UnreadableBookContent("Книга зашифрована (DRM)");

    const EpubPackage package = PackageOf(archive, files);
    BookText book;
    TextFormatTable textFormats(book.textFormats);
    ParagraphFormatTable paragraphFormats(book.paragraphFormats);
    BookPart part;
    WriteTitleBlock(part, package.authors, package.title, textFormats, paragraphFormats);

    std::map<QByteArray, int32_t> pictureOfPath;
    const auto picture = [&](const QByteArray& path) {
        const auto [known, added] = pictureOfPath.emplace(path, -1);
        if (!added) return known->second;
        std::optional<QByteArray> bytes = files.Read(path);
        std::optional<Picture> read = bytes ? ReadPicture(std::move(*bytes)) : std::nullopt;
        if (!read) return -1;
        known->second = static_cast<int32_t>(book.pictures.size());
        book.pictures.push_back(std::move(*read));
        return known->second;
    };
    HtmlContentReader content(
        part, textFormats, paragraphFormats, [&](const QByteArray& path) { return files.Read(path); }, picture);
    for (const QByteArray& path : package.readingOrder)
        if (const std::optional<QByteArray> document = files.Read(path)) content.Read(*document, path);

    part.Finish();
    std::vector<int32_t> samePicture(book.pictures.size());
    for (size_t i = 0; i < samePicture.size(); ++i) samePicture[i] = static_cast<int32_t>(i);
    if (part.ParagraphCount() > 0) part.MoveTo(book, samePicture);
    if (book.paragraphs.empty()) book.paragraphs.push_back({0, 0});
    return book;
}
