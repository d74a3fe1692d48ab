#include "text/BookBytes.h"

#include "platform/RegularFile.h"
#include "text/PathText.h"
#include "text/SystemErrorText.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

BookLoadError ReadError(const std::string& pathBytes, const QString& reason) {
    return BookLoadError(
        QStringLiteral("Не удалось прочитать файл «%1»: %2").arg(PathText(pathBytes), reason).toStdString());
}

[[noreturn]] void ThrowOpenError(const std::string& pathBytes, const QString& reason) {
    throw BookLoadError(
        QStringLiteral("Не удалось открыть файл «%1»: %2").arg(PathText(pathBytes), reason).toStdString());
}

[[noreturn]] void ThrowReadError(const std::string& pathBytes, const QString& reason) {
    throw ReadError(pathBytes, reason);
}

}  // namespace

BookLoadError OutOfMemoryError(const std::string& pathBytes) { return ReadError(pathBytes, SystemErrorText(ENOMEM)); }

BookLoadError UnreadableContentError(const std::string& pathBytes, const UnreadableBookContent& content) {
    return ReadError(pathBytes, QString::fromStdString(content.what()));
}

BookFileReader::BookFileReader(const std::string& pathBytes)
    : path_(pathBytes), fd_(platform::OpenRegularFile(pathBytes, O_RDONLY)) {
    // Only a regular file: a named pipe given as a book cannot hang the open.
    if (fd_ < 0)
        ThrowOpenError(path_, errno == EINVAL ? QStringLiteral("Это не обычный файл") : SystemErrorText(errno));
    try {
        struct stat status {};
        if (::fstat(fd_, &status) != 0) ThrowOpenError(path_, SystemErrorText(errno));
        // A file that another handle holds without sharing is not read: the database is held
        // so while a book loads, and can never be read as the book.
        if (!platform::TakeSharedReadLock(fd_))
            ThrowOpenError(
                path_, QStringLiteral("Файл занят (он открыт без совместного доступа, например как база закладок)"));
        if (status.st_size > kMaxBookSize) ThrowReadError(path_, SystemErrorText(EFBIG));
        size_ = status.st_size;
    } catch (...) {
        ::close(fd_);
        throw;
    }
}

BookFileReader::~BookFileReader() { ::close(fd_); }

qsizetype BookFileReader::ReadAt(qint64 offset, char* out, qsizetype most) const {
    qsizetype filled = 0;
    while (filled < most) {
        const ssize_t count = ::pread(fd_, out + filled, static_cast<size_t>(most - filled), offset + filled);
        if (count < 0) {
            if (errno == EINTR) continue;
            ThrowReadError(path_, SystemErrorText(errno));
        }
        if (count == 0) break;
        filled += count;
        // The file grew while it was read.
        if (offset + filled > kMaxBookSize) ThrowReadError(path_, SystemErrorText(EFBIG));
    }
    return filled;
}

qsizetype BookFileReader::ReadInto(char* out, qsizetype most) {
    const qsizetype filled = ReadAt(read_, out, most);
    read_ += filled;
    return filled;
}

QByteArray BookFileReader::Read(qsizetype most) {
    QByteArray bytes(most, Qt::Uninitialized);
    bytes.truncate(ReadInto(bytes.data(), most));
    return bytes;
}

QByteArray BookFileReader::ReadRest() {
    // One byte more than the rest: a read that fills it shows that the file grew, and the
    // more it grew by is read in blocks.
    const qsizetype wanted = static_cast<qsizetype>(std::max<qint64>(size_ - read_, 0)) + 1;
    QByteArray bytes = Read(wanted);
    for (bool full = bytes.size() == wanted; full;) {
        const QByteArray more = Read(kBookBlockSize);
        full = more.size() == kBookBlockSize;
        bytes.append(more);
    }
    return bytes;
}

void BookFileReader::Rewind() { read_ = 0; }

QByteArray ReadBookFile(const std::string& pathBytes) { return BookFileReader(pathBytes).ReadRest(); }
