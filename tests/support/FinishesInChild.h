#pragma once
// Runs a piece of work in a child process with a time limit, so that a call that blocks
// for ever fails its test instead of freezing the test program.

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

// True when work returned true in a child process within the limit.
inline bool FinishesInChild(const std::function<bool()>& work, unsigned limitSeconds = 10) {
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        alarm(limitSeconds);  // the default action of SIGALRM ends the child
        _exit(work() ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
