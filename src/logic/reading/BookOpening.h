#pragma once
// Opening a book: the one way a book reaches the main window.

#include <cstdint>
#include <string>

#include "logic/ReaderState.h"
#include "logic/ReaderWindow.h"

// Loads the book at path into the viewer, makes it CurrentBook, resumes it at its first
// live bookmark of the database in use, and sets up the position bar and the status panels.
void OpenBook(ReaderState& state, ReaderWindow& window, const std::string& path);
// The open-book dialog, started in the documents folder, in front of OpenBook.
void ChooseBook(ReaderState& state, ReaderWindow& window);
// The text of status panel 0 for a line: line × 100 div the position bar's maximum, and "%".
std::string PositionPercent(const ReaderWindow& window, int32_t line);
