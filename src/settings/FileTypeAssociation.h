#pragma once
// Registering the .trdb file type (registry keys and the desktop's association).

#include <QStringList>

// Registers the type; RegRoot must be HKEY_CLASSES_ROOT (the callers switch it). What could
// not be written, one Russian sentence each; empty when everything was.
QStringList RegisterFileType();
// The check at the main window's creation: registers when ".trdb" is missing, else only
// mends the desktop's association (see UpdateDesktopAssociation). Nothing is shown.
void RegisterFileTypeIfMissing();
// The options dialog's button: registers the type whether or not it is registered, then
// confirms, or says what could not be written.
// Both callers leave RegRoot at HKEY_CURRENT_USER, whatever happens in between.
void RestoreFileTypeAssociation();
