#pragma once
// The look of the window and the viewer, kept in the header of the database in use.

#include "database/TrdbLayout.h"
#include "logic/ReaderState.h"
#include "logic/ReaderWindow.h"

// The header as the window and the viewer are now.
trdb::ViewHeader CurrentViewHeader(ReaderWindow& window);
// Writes CurrentViewHeader into the database in use (creating the file when missing).
void SaveViewHeader(const ReaderState& state, ReaderWindow& window);
// Applies the header of the database in use, when it has one.
void LoadViewHeader(const ReaderState& state, ReaderWindow& window);
