#include "viewer/formats/ZipLibrary.h"

#include <dlfcn.h>

namespace {

// The library's file, by the name the build linked against (its soname).
constexpr char kZipLibraryFile[] = FOLIVANT_LIBZIP_SONAME;

// Whether every function was found; the library stays loaded for the program's life.
bool Load(ZipFunctions& functions) {
    void* const library = dlopen(kZipLibraryFile, RTLD_NOW | RTLD_LOCAL);
    if (!library) return false;
    bool found = true;
#define FOLIVANT_ZIP_BIND(name)                                                  \
    functions.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
    found = found && functions.name != nullptr;
    FOLIVANT_ZIP_FUNCTIONS(FOLIVANT_ZIP_BIND)
#undef FOLIVANT_ZIP_BIND
    return found;
}

}  // namespace

const ZipFunctions* ZipLibrary() {
    static ZipFunctions functions;
    static const bool loaded = Load(functions);
    return loaded ? &functions : nullptr;
}
