#include "text/BookBytes.h"

#include "platform/RegularFile.h"
#include "text/PathText.h"
#include "text/SystemErrorText.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kReadBlockSize = static_cast<qint64>(1) << 20;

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

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

BookLoadError OutOfMemoryError(const std::string& pathBytes) { return ReadError(pathBytes, SystemErrorText(ENOMEM)); }

BookLoadError UnreadableContentError(const std::string& pathBytes, const UnreadableBookContent& content) {
    return ReadError(pathBytes, QString::fromStdString(content.what()));
}

QByteArray ReadBookFile(const std::string& path) {
    // Only a regular file: a named pipe given as a book cannot hang the open.
    const FileDescriptor file(platform::OpenRegularFile(path, O_RDONLY));
    if (file.Get() < 0)
        ThrowOpenError(path, errno == EINVAL ? QStringLiteral("Это не обычный файл") : SystemErrorText(errno));
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0) ThrowOpenError(path, SystemErrorText(errno));
    // A file that another handle holds without sharing is not read: the database is held so
    // while a book loads, and can never be read as the book.
    if (!platform::TakeSharedReadLock(file.Get()))
        ThrowOpenError(path,
                       QStringLiteral("Файл занят (он открыт без совместного доступа, например как база закладок)"));
    if (status.st_size > kMaxBookSize) ThrowReadError(path, SystemErrorText(EFBIG));

    // One byte more than the file's size, so that the end of the file shows as a read of 0.
    QByteArray bytes(static_cast<qsizetype>(status.st_size) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {  // the file grew while it was read
            if (bytes.size() > kMaxBookSize) ThrowReadError(path, SystemErrorText(EFBIG));
            bytes.resize(bytes.size() + kReadBlockSize);
        }
        const ssize_t count = ::read(file.Get(), bytes.data() + filled, static_cast<size_t>(bytes.size() - filled));
        if (count < 0) {
            if (errno == EINTR) continue;
            ThrowReadError(path, SystemErrorText(errno));
        }
        if (count == 0) break;
        filled += count;
    }
    bytes.truncate(filled);
    return bytes;
}
