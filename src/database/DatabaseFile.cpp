/*
 * Decides whether a path holds a bookmark database and opens it only if so. The open comes first,
 * waiting while another handle holds the file, and the judgement follows on the held file; a
 * refused file is closed again. The judgement runs from cheap to costly: the name, then an empty
 * length, then a read of the header and every record.
 */
#include "database/DatabaseFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "database/TrdbLayout.h"
#include "platform/RegularFile.h"
#include "platform/TextCase.h"

namespace trdb {

namespace {

// The content check reads this many records at a time.
constexpr size_t kCheckBlockRecords = 1024;

// A database held by another handle (another copy loading a book, say) is asked for again
// after each pause, until it is free or the wait is over.
constexpr std::chrono::milliseconds kHeldDatabaseWait{3000};
constexpr std::chrono::milliseconds kHeldDatabasePause{20};

// Blocks the calling thread for about 3 s at worst. The deadline is checked only after a failed
// try, so at least one is made, and an error other than EWOULDBLOCK ends the wait at once.
bool OpenWaitingWhileHeld(platform::File& database, const std::string& path, platform::FileAccess access) {
    const auto giveUp = std::chrono::steady_clock::now() + kHeldDatabaseWait;
    while (!database.OpenExisting(path, access)) {
        if (database.OpenError() != EWOULDBLOCK || std::chrono::steady_clock::now() >= giveUp) return false;
        std::this_thread::sleep_for(kHeldDatabasePause);
    }
    return true;
}

bool EndsWithExtension(const std::string& path) {
    const size_t length = std::strlen(kDatabaseExtension);
    // The length test must come first: for a shorter path the subtraction would wrap around.
    return path.size() >= length &&
           platform::EqualAsciiIgnoringCase(std::string_view(path).substr(path.size() - length), kDatabaseExtension);
}

// The path of the file itself: a symbolic link is judged by the file it leads to, not by
// its own name.
std::string FileLedTo(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    // realpath fails where nothing stands yet, so such a path is judged by its own name.
    if (!resolved) return path;
    std::string file(resolved);
    std::free(resolved);
    return file;
}

bool IsFlag(uint8_t byte) { return byte == 0 || byte == 1; }

bool ReadFully(int fd, uint8_t* bytes, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t count = ::read(fd, bytes + done, size - done);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        done += static_cast<size_t>(count);
    }
    return true;
}

// Whether the file's bytes are a header and whole records that a writer of the format
// could have written.
bool HasDatabaseContent(int fd, int64_t length) {
    // With two records the length is 104 + 2 * 228 = 560; a length of 600 leaves 40 bytes over and
    // is refused. A header alone passes this test.
    if (length < kHeaderSize || (length - kHeaderSize) % kRecordSize != 0) return false;
    HeaderBytes header{};
    if (!ReadFully(fd, header.data(), header.size())) return false;
    if (!IsFlag(header[kHeaderMaximizedOffset]) || !IsFlag(header[kHeaderFontBoldOffset]) ||
        header[kHeaderFontNameOffset] > kFontNameCapacity)
        return false;
    std::vector<uint8_t> block;
    for (int64_t left = (length - kHeaderSize) / kRecordSize; left > 0;) {
        // 2500 records are read as blocks of 1024, 1024 and 452.
        const size_t count = static_cast<size_t>(std::min<int64_t>(left, kCheckBlockRecords));
        block.resize(count * kRecordSize);
        if (!ReadFully(fd, block.data(), block.size())) return false;
        for (size_t at = 0; at < block.size(); at += kRecordSize)
            if (block[at + kRecordFileNameOffset] > kFileNameCapacity || !IsFlag(block[at + kRecordInUseOffset]))
                return false;
        left -= static_cast<int64_t>(count);
    }
    return true;
}

}  // namespace

bool IsDatabaseFile(const std::string& path) {
    if (EndsWithExtension(FileLedTo(path))) return true;
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return false;
    if (status.st_size == 0) return true;
    const int fd = platform::OpenRegularFile(path, O_RDONLY);
    if (fd < 0) return false;
    // The length is taken again from the open descriptor, so that it belongs to the same file as
    // the bytes read.
    const bool database = ::fstat(fd, &status) == 0 && HasDatabaseContent(fd, status.st_size);
    ::close(fd);
    return database;
}

bool IsForeignFile(const std::string& path) {
    struct stat status {};
    // A missing path or a directory is not foreign.
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && !IsDatabaseFile(path);
}

bool OpenDatabase(platform::File& database, const std::string& path, platform::FileAccess access) {
    if (!OpenWaitingWhileHeld(database, path, access)) return false;
    if (IsDatabaseFile(path)) return true;
    database.Close();
    return false;
}

bool OpenDatabaseAtLeastToRead(platform::File& database, const std::string& path) {
    if (OpenDatabase(database, path, platform::FileAccess::ReadWrite)) return true;
    const int refused = database.OpenError();
    // A database still held after the wait reports EWOULDBLOCK, which is not among these, so the
    // caller does not wait a second time.
    return (refused == EACCES || refused == EPERM || refused == EROFS) &&
           OpenDatabase(database, path, platform::FileAccess::ReadOnly);
}

bool OpenOrCreate(platform::File& database, const std::string& path) {
    return OpenDatabase(database, path, platform::FileAccess::ReadWrite) || database.CreateNew(path);
}

}  // namespace trdb
