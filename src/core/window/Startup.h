#pragma once
// The program's life from start to exit.

// The start-up sequence: first-run settings, the application title, the four windows,
// the message loop. Returns the program's exit code.
int RunProgram(int argc, char** argv);

// Routes Miscella::ShowError into the program's message box (warning icon).
void InstallErrorBox();
