/*
 * Wraps one file descriptor together with its flock lock, which is held from a successful open
 * until Close. Both ways of opening go through OpenLocked, which stores the descriptor only once
 * the lock is taken, so fd_ >= 0 means open and locked. With read-ahead the system's offset can
 * stand further on than the reader's; SeekTo, Write and Resize settle that difference before they
 * act. A process-wide hook can make single operations fail.
 */
#include "platform/File.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/RegularFile.h"

namespace platform {

namespace {

// A static inside the function is built at its first use, so it is ready even for calls made while
// other statics are being initialised.
File::FaultHook& FaultHookSlot() {
    static File::FaultHook hook;
    return hook;
}

bool Injected(FileOperation operation, const std::string& path) {
    const File::FaultHook& hook = FaultHookSlot();
    // The hook is tested first because calling an empty std::function throws.
    return hook && hook(operation, path);
}

}  // namespace

void File::SetFaultHook(FaultHook hook) { FaultHookSlot() = std::move(hook); }

File::~File() { Close(); }

// The source's descriptor becomes -1, so its destructor does not close the file that now belongs
// here.
File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      openError_(other.openError_),
      path_(std::move(other.path_)),
      ahead_(std::move(other.ahead_)),
      aheadBegin_(std::exchange(other.aheadBegin_, 0)),
      aheadEnd_(std::exchange(other.aheadEnd_, 0)),
      readAheadSize_(std::exchange(other.readAheadSize_, 0)) {}

File& File::operator=(File&& other) noexcept {
    // Moving onto itself must do nothing, since Close would give up the very file to be kept. For
    // any other source, Close releases the old file before its descriptor is overwritten.
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        openError_ = other.openError_;
        path_ = std::move(other.path_);
        ahead_ = std::move(other.ahead_);
        aheadBegin_ = std::exchange(other.aheadBegin_, 0);
        aheadEnd_ = std::exchange(other.aheadEnd_, 0);
        readAheadSize_ = std::exchange(other.readAheadSize_, 0);
    }
    return *this;
}

void File::SetReadAhead(size_t blockSize) {
    // Must come before the resize: bytes not yet handed out would be lost while the system's
    // offset already stands behind them.
    DropReadAhead();
    readAheadSize_ = blockSize;
    ahead_.resize(blockSize);
    ahead_.shrink_to_fit();
}

bool File::DropReadAhead() {
    const size_t unread = aheadEnd_ - aheadBegin_;
    aheadBegin_ = aheadEnd_ = 0;
    // If a block of 4096 was read from offset 0 and 100 bytes were handed out, 3996 are unread and
    // the offset goes back to 100. With nothing unread there is no seek, so this succeeds on a
    // closed handle too.
    return unread == 0 || ::lseek(fd_, -static_cast<off_t>(unread), SEEK_CUR) >= 0;
}

// Opens a regular file with the given flags (a pipe or a folder is refused without
// waiting) and takes the exclusive lock; a file that another handle holds is closed again
// at once. flock locks belong to the open file description, so two handles of one process
// exclude each other as well.
bool File::OpenLocked(const std::string& path, int flags) {
    Close();
    int fd = OpenRegularFile(path, flags);
    if (fd < 0) return Failed(errno);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Kept before close, which may change errno; a held lock is reported under one name
        // whichever of the two the system uses.
        const int error = errno == EAGAIN ? EWOULDBLOCK : errno;
        ::close(fd);
        return Failed(error);
    }
    fd_ = fd;
    openError_ = 0;
    path_ = path;
    return true;
}

bool File::Failed(int error) {
    openError_ = error;
    return false;
}

bool File::OpenExisting(const std::string& path, FileAccess access) {
    if (Injected(FileOperation::Open, path)) return Failed(EIO);
    return OpenLocked(path, access == FileAccess::ReadOnly ? O_RDONLY : O_RDWR);
}

bool File::CreateNew(const std::string& path) {
    if (Injected(FileOperation::Create, path)) return Failed(EIO);
    // O_EXCL makes the check and the creation one step, so a file that appears in between is
    // refused, not opened.
    return OpenLocked(path, O_RDWR | O_CREAT | O_EXCL);
}

int64_t File::Size() const {
    struct stat status {};
    if (fd_ < 0 || ::fstat(fd_, &status) != 0) return -1;
    return status.st_size;
}

bool File::SeekTo(int64_t offset) {
    if (fd_ < 0 || offset < 0 || Injected(FileOperation::Seek, path_)) return false;
    // The buffer can be dropped without moving back first, because the seek below is absolute.
    aheadBegin_ = aheadEnd_ = 0;
    return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) == offset;
}

int64_t File::Read(void* buffer, size_t size) {
    if (fd_ < 0 || Injected(FileOperation::Read, path_)) return -1;
    auto* bytes = static_cast<char*>(buffer);
    size_t done = 0;
    // Only one of the two loops runs. Here 10 bytes asked with full blocks of 4 are handed out as
    // 4, 4 and 2, which leaves 2 for the next Read.
    while (readAheadSize_ > 0 && done < size) {
        if (aheadBegin_ == aheadEnd_) {
            ssize_t count;
            do count = ::read(fd_, ahead_.data(), ahead_.size());
            while (count < 0 && errno == EINTR);
            aheadBegin_ = 0;
            aheadEnd_ = count < 0 ? 0 : static_cast<size_t>(count);
            if (count < 0) return -1;
            if (count == 0) break;  // the end of the file
        }
        size_t take = std::min(size - done, aheadEnd_ - aheadBegin_);
        std::memcpy(bytes + done, ahead_.data() + aheadBegin_, take);
        aheadBegin_ += take;
        done += take;
    }
    // A short read is followed by another, so a count below size means that the end of the file
    // was reached.
    while (readAheadSize_ == 0 && done < size) {
        ssize_t count = ::read(fd_, bytes + done, size - done);
        if (count < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (count == 0) break;
        done += static_cast<size_t>(count);
    }
    return static_cast<int64_t>(done);
}

bool File::Write(const void* buffer, size_t size) {
    // DropReadAhead comes last, so a refused write leaves the buffer alone; without it the bytes
    // would land behind the block read ahead, not where the reader stands.
    if (fd_ < 0 || Injected(FileOperation::Write, path_) || !DropReadAhead()) return false;
    const auto* bytes = static_cast<const char*>(buffer);
    size_t done = 0;
    while (done < size) {
        ssize_t count = ::write(fd_, bytes + done, size - done);
        if (count < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(count);
    }
    return !Injected(FileOperation::Flush, path_) && ::fsync(fd_) == 0;
}

bool File::Resize(int64_t length) {
    // Bytes read ahead may lie beyond the new end, so they must not be handed out afterwards.
    // ftruncate itself leaves the offset where it is.
    if (fd_ < 0 || length < 0 || !DropReadAhead()) return false;
    return ::ftruncate(fd_, static_cast<off_t>(length)) == 0 && ::fsync(fd_) == 0;
}

void File::Close() {
    if (fd_ < 0) return;
    // Unlocked first: the lock that close would release can outlive the call now and then,
    // and the next operation on the file, which may follow at once, must find it free.
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    // From here a second Close returns at once. The read-ahead size and the open error are kept,
    // so a file opened next with this handle is read in the same blocks.
    fd_ = -1;
    aheadBegin_ = aheadEnd_ = 0;
    path_.clear();
}

}  // namespace platform
