#include "platform/FreedMemory.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace platform {

void ReturnPages(void* data, size_t size) {
    static const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(page - 1);
    // Only a hint: should the system refuse, the pages go when the block is used again.
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

}  // namespace platform
