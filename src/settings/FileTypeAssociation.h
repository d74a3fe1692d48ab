#pragma once
// Registering the .trdb file type (registry keys and the desktop's association).

// Registers the type; RegRoot must be HKEY_CLASSES_ROOT (the callers switch it).
void RegisterFileType();
// The check at the main window's creation: registers when ".trdb" is missing.
void RegisterFileTypeIfMissing();
