#include "platform/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
// Closes fd and fails with error.
int Refuse(int fd, int error) {
    ::close(fd);
    errno = error;
    return -1;
}
}  // namespace

int OpenRegularFile(const std::string& path, int flags, int mode) {
    // Without O_NONBLOCK the open itself would wait on a pipe that has no writer.
    int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
    if (fd < 0) return -1;
    struct stat status {};
    if (::fstat(fd, &status) != 0) return Refuse(fd, errno);
    if (!S_ISREG(status.st_mode)) return Refuse(fd, S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
    int statusFlags = ::fcntl(fd, F_GETFL);
    if (statusFlags < 0 || ::fcntl(fd, F_SETFL, statusFlags & ~O_NONBLOCK) != 0) return Refuse(fd, errno);
    return fd;
}

bool TakeSharedReadLock(int fd) { return ::flock(fd, LOCK_SH | LOCK_NB) == 0 || errno != EWOULDBLOCK; }

bool PathExists(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
}

}  // namespace platform
