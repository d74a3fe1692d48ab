#pragma once
// libzip, loaded when the first archive is read rather than with the program: a start that
// reads no archive then does not map it nor what it needs (a cryptography library and three
// compressions), about 3 ms of every start.

#include <zip.h>

// Each of the functions that the archive reading calls, by libzip's own name.
#define FOLIVANT_ZIP_FUNCTIONS(F) \
    F(zip_discard)                \
    F(zip_error_code_zip)         \
    F(zip_error_fini)             \
    F(zip_error_init)             \
    F(zip_fclose)                 \
    F(zip_file_get_error)         \
    F(zip_fopen_index)            \
    F(zip_fread)                  \
    F(zip_get_error)              \
    F(zip_get_num_entries)        \
    F(zip_open_from_source)       \
    F(zip_source_buffer_create)   \
    F(zip_source_free)            \
    F(zip_stat_index)             \
    F(zip_stat_init)

struct ZipFunctions {
#define FOLIVANT_ZIP_POINTER(name) decltype(&::name) name = nullptr;
    FOLIVANT_ZIP_FUNCTIONS(FOLIVANT_ZIP_POINTER)
#undef FOLIVANT_ZIP_POINTER
};

// libzip's functions, loaded at the first call (on any thread) and kept; nullptr when the
// library or one of its functions cannot be found.
const ZipFunctions* ZipLibrary();
