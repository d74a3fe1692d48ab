#pragma once
// Runs a piece of work without the rights of root, so that a file's permissions refuse what
// they refuse to a user: as it is when the tests run as a user, else with the effective
// user and group nobody until it returns (in this process: the windows of a test go on
// working). The folders the work touches must be open to others.

#include <functional>
#include <unistd.h>

// The unprivileged user and group a root test run turns into.
constexpr uid_t kNobody = 65534;

// True when work returned true.
inline bool WithoutRoot(const std::function<bool()>& work) {
    if (geteuid() != 0) return work();
    if (setegid(kNobody) != 0) return false;
    if (seteuid(kNobody) != 0) {
        (void)!setegid(0);
        return false;
    }
    const bool done = work();
    const bool restored = seteuid(0) == 0 && setegid(0) == 0;
    return done && restored;
}
