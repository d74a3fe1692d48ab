#pragma once
// A child process that holds a file open (read-write, exclusively) while this object lives,
// or for a while, as another copy of the program does while it loads a book.

#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/File.h"

class HeldByAnotherProcess {
public:
    explicit HeldByAnotherProcess(const std::string& path) {
        if (pipe(ready_) != 0 || pipe(release_) != 0) return;
        child_ = fork();
        if (child_ == 0) {
            platform::File holder;
            char signal = holder.OpenExisting(path, platform::FileAccess::ReadWrite) ? 'y' : 'n';
            (void)!write(ready_[1], &signal, 1);
            (void)!read(release_[0], &signal, 1);
            _exit(0);
        }
        char signal = 0;
        holding_ = read(ready_[0], &signal, 1) == 1 && signal == 'y';
    }
    ~HeldByAnotherProcess() { Release(); }
    HeldByAnotherProcess(const HeldByAnotherProcess&) = delete;
    HeldByAnotherProcess& operator=(const HeldByAnotherProcess&) = delete;

    // True once the child has the file open.
    bool Holding() const { return holding_; }

    // Lets the child close the file and end.
    void Release() {
        if (child_ <= 0) return;
        char signal = 'r';
        (void)!write(release_[1], &signal, 1);
        waitpid(child_, nullptr, 0);
        child_ = -1;
        holding_ = false;
        for (int fd : {ready_[0], ready_[1], release_[0], release_[1]}) close(fd);
    }

private:
    int ready_[2] = {-1, -1};
    int release_[2] = {-1, -1};
    pid_t child_ = -1;
    bool holding_ = false;
};

// A child process that holds the file (read-write, exclusively) for the given time from
// its construction, then lets it go and ends; the object waits for its end when it goes.
class HeldForAWhile {
public:
    HeldForAWhile(const std::string& path, useconds_t microseconds) {
        int ready[2];
        if (pipe(ready) != 0) return;
        child_ = fork();
        if (child_ == 0) {
            platform::File loading;
            char signal = loading.OpenExisting(path, platform::FileAccess::ReadWrite) ? 'y' : 'n';
            (void)!write(ready[1], &signal, 1);
            usleep(microseconds);
            _exit(0);
        }
        char signal = 0;
        holding_ = read(ready[0], &signal, 1) == 1 && signal == 'y';
        close(ready[0]);
        close(ready[1]);
    }
    ~HeldForAWhile() {
        if (child_ > 0) waitpid(child_, nullptr, 0);
    }
    HeldForAWhile(const HeldForAWhile&) = delete;
    HeldForAWhile& operator=(const HeldForAWhile&) = delete;

    // True once the child has the file open.
    bool Holding() const { return holding_; }

private:
    pid_t child_ = -1;
    bool holding_ = false;
};
