#pragma once
// Registering the .trdb file type (registry keys and the desktop's association).

#include <QStringList>

#include "logic/ReaderState.h"
#include "logic/ReaderWindow.h"

// Registers the type under root (HKEY_CLASSES_ROOT: the callers switch to it). What could
// not be written, one Russian sentence each; empty when everything was.
QStringList RegisterFileType(platform::RegistryRoot root);
// The check at the main window's creation: registers when ".trdb" is missing, else only
// mends the desktop's association (see UpdateDesktopAssociation). Nothing is shown.
void RegisterFileTypeIfMissing(ReaderState& state);
// The options dialog's button: registers the type whether or not it is registered, then
// confirms, or says what could not be written.
// Both leave RegRoot at HKEY_CURRENT_USER, whatever happens in between.
void RestoreFileTypeAssociation(ReaderState& state, ReaderWindow& window);
