/*
 * Gives the fuzz targets one scratch folder per process and whole-file transfers over POSIX calls.
 * A failed write ends the process through FuzzFailure, while a file that cannot be opened for
 * reading comes back as an empty string.
 */
#include "FuzzSupport.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

const std::string& ScratchFolder() {
    static const std::string folder = [] {
        std::filesystem::path base = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                         : std::filesystem::temp_directory_path();
        std::string pattern = (base / "folivant-fuzz-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern then holds the real folder name.
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        return pattern;
    }();
    // Constructed after folder, hence destroyed before it, so the destructor still reads a live
    // path.
    static const struct Remover {
        ~Remover() {
            std::error_code ignored;
            // The error_code overload keeps a file system error from throwing out of a destructor.
            std::filesystem::remove_all(folder, ignored);
        }
    } remover;
    return folder;
}

// Plain system calls that go on after a signal: libFuzzer's timer interrupts the process
// every few seconds.
void WriteWholeFile(const std::string& path, const uint8_t* data, size_t size) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) FuzzFailure("the scratch file can be created", __FILE__, __LINE__);
    // A write may take only part: with 4096 of 10000 bytes taken, the next starts at data + 4096
    // for 5904.
    for (size_t done = 0; done < size;) {
        ssize_t count = ::write(fd, data + done, size - done);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) FuzzFailure("the scratch file can be written", __FILE__, __LINE__);
        done += static_cast<size_t>(count);
    }
    ::close(fd);
}

std::string ReadWholeFile(const std::string& path) {
    std::string content;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return content;
    char buffer[8192];
    for (;;) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        // A count of 0 is the end of the file.
        if (count <= 0) break;
        content.append(buffer, static_cast<size_t>(count));
    }
    ::close(fd);
    return content;
}

void FuzzFailure(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    std::abort();
}
