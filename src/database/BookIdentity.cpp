/*
 * Identifies a book by its length and one FNV-1a hash chained over its first block and then its
 * last, so at most 128 KB is read, and a failed open, fstat or read gives nullopt.
 */
#include "database/BookIdentity.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/RegularFile.h"

namespace anchors {

namespace {

bool ReadAt(int fd, int64_t offset, std::vector<uint8_t>& block) {
    size_t done = 0;
    while (done < block.size()) {
        const ssize_t count = ::pread(fd, block.data() + done, block.size() - done, offset + done);
        if (count < 0 && errno == EINTR) continue;
        // A count of 0 means the file ended before the block was full, as when it shrank after
        // fstat.
        if (count <= 0) return false;
        done += static_cast<size_t>(count);
    }
    return true;
}

}  // namespace

uint64_t Fnv1a(const uint8_t* bytes, size_t size, uint64_t hash) {
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ULL;
    return hash;
}

std::optional<BookIdentity> BookIdentityOf(const std::string& pathBytes) {
    const int fd = platform::OpenRegularFile(pathBytes, O_RDONLY);
    if (fd < 0) return std::nullopt;
    struct stat status {};
    std::optional<BookIdentity> identity;
    if (::fstat(fd, &status) == 0) {
        const int64_t size = status.st_size;
        std::vector<uint8_t> head(static_cast<size_t>(std::min(size, kIdentityBlock)));
        // The blocks may overlap: at 100,000 bytes the tail starts at 34,464, and up to 64 KB both
        // hold the whole file.
        std::vector<uint8_t> tail(static_cast<size_t>(std::min(size, kIdentityBlock)));
        if (ReadAt(fd, 0, head) && ReadAt(fd, size - static_cast<int64_t>(tail.size()), tail)) {
            const uint64_t hash = Fnv1a(tail.data(), tail.size(), Fnv1a(head.data(), head.size()));
            identity = BookIdentity{static_cast<uint64_t>(size), hash};
        }
    }
    ::close(fd);
    return identity;
}

}  // namespace anchors
