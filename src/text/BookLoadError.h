#pragma once

#include <stdexcept>

// A book file that cannot be opened or read; what() holds the full path and the reason.
class BookLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Content that cannot be read as the book it is (an archive that cannot be unpacked);
// what() holds the reason in Russian, without the path.
class UnreadableBookContent : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
