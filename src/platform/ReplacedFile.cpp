/*
 * Reads small files whole and replaces them by way of a temporary file. A replacement goes in
 * strict order: write, set permissions, flush, close, rename, flush the folder. The functions
 * share no state and take no lock, so keeping other writers out between a read and a rewrite is
 * left to the caller.
 */
#include "platform/ReplacedFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/RegularFile.h"

namespace platform {

namespace {

std::string FolderOfPath(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    // "a.reg" gives ".", "/a.reg" gives "/", "/x/a.reg" gives "/x".
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

bool WriteEvery(int fd, const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t count = ::write(fd, bytes + done, size - done);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        done += static_cast<size_t>(count);
    }
    return true;
}

WholeRead ReadFileBytes(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes) {
    bytes.clear();
    const int fd = OpenRegularFile(path, O_RDONLY);
    if (fd < 0) return errno == ENOENT ? WholeRead::Missing : WholeRead::Failed;
    uint8_t block[65536];
    WholeRead outcome = WholeRead::Read;
    for (;;) {
        const ssize_t count = ::read(fd, block, sizeof block);
        if (count < 0 && errno == EINTR) continue;
        // Checked before appending, so bytes never outgrows maxBytes: with a limit of 100000, a
        // second full block would make 131072 and fails.
        if (count < 0 || bytes.size() + static_cast<size_t>(count) > maxBytes) {
            outcome = WholeRead::Failed;
            break;
        }
        if (count == 0) break;
        bytes.insert(bytes.end(), block, block + count);
    }
    ::close(fd);
    if (outcome != WholeRead::Read) bytes.clear();
    return outcome;
}

bool ReplaceFileBytes(const std::string& path, std::string_view bytes, unsigned mode) {
    // The same folder means the same file system, without which rename fails.
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;
    bool written = WriteEvery(fd, bytes.data(), bytes.size()) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    // close comes first in the expression so that it also runs after a failed step.
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // Flushing the folder makes the rename itself durable; the new file is already in place, so a
    // failure here is not reported.
    const int folder = ::open(FolderOfPath(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

bool SetAsideAsBad(const std::string& path) { return ::rename(path.c_str(), (path + ".bad").c_str()) == 0; }

}  // namespace platform
