#pragma once
// The one state object of the running program: the state the window logic keeps (the
// database in use, the open book, the registry root) and the four windows under their
// designed names. It is built in one place, here, for the program, the tests and the
// benchmarks alike: the windows in their order App, Opt, ManageBRMK, BookSh, and gone
// together with it.

#include "logic/ReaderState.h"

class TApp;
class TOpt;
class TManageBRMK;
class TBookSh;

class Program {
public:
    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    ReaderState State;
    TApp* App = nullptr;
    TOpt* Opt = nullptr;
    TManageBRMK* ManageBRMK = nullptr;
    TBookSh* BookSh = nullptr;
};

// Routes Miscella::ShowError into the program's message box (warning icon).
void InstallErrorBox();

// The start-up sequence: first-run settings, the application title, the four windows,
// the message loop. Returns the program's exit code.
int RunProgram(int argc, char** argv);
