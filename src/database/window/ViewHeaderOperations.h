#pragma once
// The look of the window and the viewer, kept in the header of the database in use.

#include "database/TrdbLayout.h"

// The header as the window and the viewer are now.
trdb::ViewHeader CurrentViewHeader();
// Writes CurrentViewHeader into the database in use (creating the file when missing).
void SaveViewHeader();
// Applies the header of the database in use, when it has one.
void LoadViewHeader();
