#pragma once
// The process's resident memory by the kind of mapping that holds it, read from the page
// tables (/proc/self/smaps): what a growth of the resident memory is made of. The kinds follow
// how glibc lays memory out on Linux: the calling thread's allocations are in "[heap]" (a big
// block in a mapping of its own), each other thread's in an arena whose heaps start at
// multiples of 64 MB, and each thread's stack is a mapping right above its guard page.

#include <array>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

enum class MemoryKind { MainHeap, ThreadArenas, ThreadStacks, OtherAnonymous, FontFiles, OtherFiles, kCount };

using ResidentByKind = std::array<double, static_cast<size_t>(MemoryKind::kCount)>;  // in bytes

// A glibc arena's heaps are aligned to their most size, 64 MB on a 64-bit machine.
constexpr uintptr_t kArenaHeapAlignment = uintptr_t{64} << 20;

inline const char* MemoryKindName(MemoryKind kind) {
    switch (kind) {
        case MemoryKind::MainHeap: return "main heap";
        case MemoryKind::ThreadArenas: return "other threads' arenas";
        case MemoryKind::ThreadStacks: return "thread stacks";
        case MemoryKind::OtherAnonymous: return "blocks of their own (the text, the tables)";
        case MemoryKind::FontFiles: return "font files";
        default: return "other files (code)";
    }
}

inline bool IsFontFile(const std::string& path) {
    const auto endsWith = [&](const char* end) {
        const std::string tail(end);
        return path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
    };
    return path.find("/fonts/") != std::string::npos || endsWith(".ttf") || endsWith(".otf") || endsWith(".ttc");
}

inline ResidentByKind ResidentMemoryByKind() {
    ResidentByKind resident{};
    std::ifstream smaps("/proc/self/smaps");
    MemoryKind kind = MemoryKind::OtherFiles;
    uintptr_t previousEnd = 0;
    bool previousGuard = false;
    for (std::string line; std::getline(smaps, line);) {
        std::istringstream fields(line);
        std::string range, permissions, offset, device, inode, path;
        fields >> range >> permissions >> offset >> device >> inode >> path;
        const size_t dash = range.find('-');
        if (dash != std::string::npos && inode.find_first_not_of("0123456789") == std::string::npos) {
            const uintptr_t start = std::stoull(range.substr(0, dash), nullptr, 16);
            const uintptr_t end = std::stoull(range.substr(dash + 1), nullptr, 16);
            if (path == "[heap]")
                kind = MemoryKind::MainHeap;
            else if (path == "[stack]")
                kind = MemoryKind::ThreadStacks;
            else if (!path.empty())
                kind = path[0] == '/' && IsFontFile(path) ? MemoryKind::FontFiles : MemoryKind::OtherFiles;
            else if (start % kArenaHeapAlignment == 0)
                kind = MemoryKind::ThreadArenas;
            else if (previousGuard && previousEnd == start)
                kind = MemoryKind::ThreadStacks;
            else
                kind = MemoryKind::OtherAnonymous;
            previousEnd = end;
            previousGuard = permissions == "---p" && path.empty();
        } else if (range == "Rss:") {
            resident[static_cast<size_t>(kind)] += std::stod(permissions) * 1024;
        }
    }
    return resident;
}
