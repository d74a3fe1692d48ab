#pragma once
// A file handle with the sharing rules of the bookmark database: every open is exclusive
// (also between two handles of one process), creating never truncates an existing file,
// reads report how many bytes came, seeks past the end are allowed, and every write is
// flushed to disk before it is reported as done.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class FileAccess { ReadOnly, ReadWrite };

// What a test can make fail; see File::SetFaultHook. A failing Write writes nothing; a
// failing Flush comes after the bytes of a Write are in the file (fsync failing with EIO).
enum class FileOperation { Open, Create, Read, Write, Seek, Flush };

class File {
public:
    File() = default;
    ~File();  // closes
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;

    // Opens an existing regular file exclusively. False when it does not exist, cannot be
    // opened with that access, or is held by any other handle.
    bool OpenExisting(const std::string& path, FileAccess access);
    // Creates a new empty file, read-write and exclusive. Never touches an existing file:
    // false when anything already stands at the path.
    bool CreateNew(const std::string& path);

    bool IsOpen() const { return fd_ >= 0; }
    // Why the last OpenExisting or CreateNew of this handle failed, as an errno value:
    // EWOULDBLOCK while another handle holds the file, EACCES or EROFS where the access
    // asked for is refused, EIO for a failure a test injected; 0 after a success.
    int OpenError() const { return openError_; }
    // The file's length in bytes, or -1 when it cannot be had.
    int64_t Size() const;
    // Moves to an absolute offset; offsets past the end are allowed.
    bool SeekTo(int64_t offset);
    // Reads up to size bytes at the current offset: the count read (0 at end of file),
    // or -1 when the read failed.
    int64_t Read(void* buffer, size_t size);
    // Writes all bytes at the current offset (a gap past the old end reads as zeros) and
    // flushes them to disk. False when not every byte was written and flushed.
    bool Write(const void* buffer, size_t size);
    // Cuts or extends the file to length bytes (used to take back a failed write).
    bool Resize(int64_t length);
    // Closes the handle. Safe to call twice.
    void Close();
    // From now on Read takes bytes from the system in blocks of this size (0: as asked)
    // and hands them out as asked; every Read is still one read to the fault hook, and
    // the offset, seeks and writes behave as without it.
    void SetReadAhead(size_t blockSize);

    // Tests make single operations fail: the hook is asked before each operation of any
    // File, with the path, and a true answer makes that operation fail as the system
    // would. An empty hook (the default) lets everything through.
    using FaultHook = std::function<bool(FileOperation, const std::string& path)>;
    static void SetFaultHook(FaultHook hook);

private:
    bool OpenLocked(const std::string& path, int flags);
    // Keeps why an open failed; false.
    bool Failed(int error);
    // Puts the system's offset back to where the reader stands and drops what was read ahead.
    bool DropReadAhead();

    int fd_ = -1;
    int openError_ = 0;
    std::string path_;
    std::vector<uint8_t> ahead_;  // read from the system, not yet handed out: [aheadBegin_, aheadEnd_)
    size_t aheadBegin_ = 0;
    size_t aheadEnd_ = 0;
    size_t readAheadSize_ = 0;
};

}  // namespace platform
