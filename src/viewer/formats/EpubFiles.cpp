/*
 * Reads files out of the archive by path, keeping count against the size limit, and caches parsed
 * style sheets and pictures. StyleSheetAt and PictureAt hold shared_ while they call Read, which
 * takes archiveUse_; Read must therefore never take shared_ itself.
 */
#include "viewer/formats/EpubFiles.h"

#include "text/BookLoadError.h"
#include "viewer/formats/BookPicture.h"

EpubFiles::EpubFiles(const ZipReader& archive, qint64 sizeLimit, qint64 unpacked, int threads)
    : archive_(archive), sizeLimit_(sizeLimit), oneThread_(threads < 2), unpacked_(unpacked), asked_(unpacked) {}

std::optional<QByteArray> EpubFiles::Read(const QByteArray& path) {
    const int index = archive_.IndexOf(path);
    if (index < 0) return std::nullopt;
    const qint64 size = (*archive_.Entries())[static_cast<size_t>(index)].size;
    if (oneThread_) {
        // Subtracting from the limit avoids a sum that could overflow.
        if (size > sizeLimit_ - unpacked_) throw UnreadableBookContent(TooBigRefusal(sizeLimit_).toStdString());
    } else if (size < 0 || size > sizeLimit_ || asked_.fetch_add(size) + size > sizeLimit_) {
        throw MayPassLimit();
    }
    ZipReader::Packed packed;
    {
        const std::lock_guard<std::mutex> lock(archiveUse_);
        packed = archive_.ReadPacked(index);
    }
    std::optional<QByteArray> contents = ZipReader::Unpack(std::move(packed));
    if (contents && oneThread_) unpacked_ += size;
    return contents;
}

const BookStyleSheet& EpubFiles::StyleSheetAt(const QByteArray& path) {
    const std::lock_guard<std::mutex> lock(shared_);
    const auto [sheet, added] = styleSheets_.try_emplace(path);
    if (added)
        if (const std::optional<QByteArray> css = Read(path)) sheet->second.Add(QString::fromUtf8(*css));
    return sheet->second;
}

const Picture* EpubFiles::PictureAt(const QByteArray& path) {
    // Qt's image readers are used from one thread at a time.
    const std::lock_guard<std::mutex> lock(shared_);
    // A path without a usable picture keeps its empty entry, so it is not read again.
    const auto [picture, added] = pictures_.try_emplace(path);
    if (added)
        if (std::optional<QByteArray> bytes = Read(path)) picture->second = ReadPicture(std::move(*bytes));
    return picture->second ? &*picture->second : nullptr;
}
