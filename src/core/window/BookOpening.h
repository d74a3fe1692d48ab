#pragma once
// Opening a book: the one way a book reaches the main window.

#include <cstdint>
#include <string>

// Loads the book at path into the viewer, makes it CurrentBook, resumes it at its first
// live bookmark of the database in use, and sets up the scroll bar and the status panels.
void OpenBook(const std::string& path);
// The open-book dialog, started in the documents folder, in front of OpenBook.
void ChooseBook();
// The text of status panel 0 for a line: line × 100 div ScView's maximum, and "%".
std::string PositionPercent(int32_t line);
