#pragma once
// The program's life from start to exit.

// The start-up sequence: first-run settings, the application title, the four windows,
// the message loop. Returns the program's exit code.
int RunProgram(int argc, char** argv);

// The four windows in their order, App, Opt, ManageBRMK and BookSh, and all of them gone
// again (the dialogs go with the main window).
void CreateWindows();
void DeleteWindows();

// Routes Miscella::ShowError into the program's message box (warning icon).
void InstallErrorBox();
