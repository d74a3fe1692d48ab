/*
 * Puts its own pread and pread64 in front of the C library's: both go through one check that
 * either fails the read or passes it on.
 */
#include "FailingReads.h"

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

std::atomic<int64_t> failingFrom{-1};
std::atomic<int> failingError{0};

using ReadAt = ssize_t (*)(int, void*, size_t, off_t);

ssize_t FailOrRead(const char* name, int fd, void* out, size_t count, off_t offset) {
    const int64_t from = failingFrom.load();
    // With from at 100, ten bytes read at 90 still succeed and eleven fail.
    if (from >= 0 && offset + static_cast<int64_t>(count) > from) {
        errno = failingError.load();
        return -1;
    }
    static const auto real = reinterpret_cast<ReadAt>(dlsym(RTLD_NEXT, name));
    return real(fd, out, count, offset);
}

}  // namespace

void FailReadsFrom(int64_t offset, int error) {
    // The error goes first, so a read that sees the new offset finds its errno ready.
    failingError.store(error);
    failingFrom.store(offset);
}

extern "C" ssize_t pread(int fd, void* out, size_t count, off_t offset) {
    return FailOrRead("pread", fd, out, count, offset);
}

extern "C" ssize_t pread64(int fd, void* out, size_t count, off_t offset) {
    return FailOrRead("pread64", fd, out, count, offset);
}
