#pragma once
// The files of an EPUB book as it is read, on one thread or on several at once: the archive
// is used by one thread at a time, and only to copy a file out as it is stored, while
// unpacking it runs on every thread; a style sheet or a picture is read once, for the first
// document that names it; and all that is read stays within the book's size limit.

#include "viewer/formats/BookStyleSheet.h"
#include "viewer/formats/BookText.h"
#include "viewer/formats/ZipArchive.h"

#include <QByteArray>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>

class EpubFiles {
public:
    // A read refused on several threads because all the reads asked for so far could take
    // the book past the size limit. Which thread asks first is chance there, so the book is
    // then read again on one thread, where the reads that succeed decide, in their order.
    struct MayPassLimit {};

    // For reading on so many threads; unpacked bytes of the book were read before.
    EpubFiles(const ZipReader& archive, qint64 sizeLimit, qint64 unpacked, int threads);

    // The file at path; nothing when there is none, or it is encrypted or
    // damaged. On one thread, throws UnreadableBookContent when it would take the book past
    // the size limit; on several, MayPassLimit when it could. std::bad_alloc when the memory
    // runs out.
    std::optional<QByteArray> Read(const QByteArray& path);
    // The style sheet at path, read the first time it is asked for; empty when there is none.
    // It lives as long as the files. Throws as Read does.
    const BookStyleSheet& StyleSheetAt(const QByteArray& path);
    // The picture at path, read the first time it is asked for; nothing when it is none. It
    // lives as long as the files. Throws as Read does.
    const Picture* PictureAt(const QByteArray& path);
    // The bytes read so far on one thread, those read before included.
    qint64 Unpacked() const { return unpacked_; }

private:
    const ZipReader& archive_;
    const qint64 sizeLimit_;
    const bool oneThread_;
    qint64 unpacked_;            // on one thread: by the reads that succeeded
    std::atomic<qint64> asked_;  // on several: by every read asked for
    std::mutex archiveUse_;
    std::mutex shared_;  // the style sheets and pictures
    std::map<QByteArray, BookStyleSheet> styleSheets_;
    std::map<QByteArray, std::optional<Picture>> pictures_;
};
