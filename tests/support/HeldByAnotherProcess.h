#pragma once
// A child process that holds a file open (read-write, exclusively) while this object lives.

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
