#pragma once
// Registering the .trdb file type (registry keys and the desktop's association).

// Registers the type; RegRoot must be HKEY_CLASSES_ROOT (the callers switch it).
void RegisterFileType();
// The check at the main window's creation: registers when ".trdb" is missing.
void RegisterFileTypeIfMissing();
// Registers the type whether or not it is registered (the options dialog's button).
// Both callers leave RegRoot at HKEY_CURRENT_USER, whatever happens in between.
void ReregisterFileType();
