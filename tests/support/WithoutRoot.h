#pragma once
// Runs a piece of work without the rights of root, so that a file's permissions refuse what
// they refuse to a user: as it is when the tests run as a user, else in a child process
// that has become the user nobody. The folders the work touches must be open to others.

#include <functional>
#include <unistd.h>

#include "FinishesInChild.h"

// The unprivileged user a root test run turns into.
constexpr uid_t kNobody = 65534;

// True when work returned true.
inline bool WithoutRoot(const std::function<bool()>& work) {
    if (geteuid() != 0) return work();
    return FinishesInChild([&] { return setgid(kNobody) == 0 && setuid(kNobody) == 0 && work(); });
}
