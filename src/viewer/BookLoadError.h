#pragma once

#include <stdexcept>

// A book file that cannot be opened or read; what() holds the full path and the reason.
class BookLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
