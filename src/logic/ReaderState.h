#pragma once
// What the running program keeps besides its windows: the database in use, the open book
// and the registry root that the registry routines work under. One instance lives in the
// program's state object (ui/Program.h); the window logic takes it by reference.

#include <optional>
#include <string>

#include "database/AnchorFile.h"
#include "database/TrdbLayout.h"
#include "platform/Registry.h"

struct ReaderState {
    // The path of the database in use, whole: it is never stored in a record, so nothing
    // cuts it, and no other file than the one named is ever opened, created or written.
    std::string DatabasePath;
    // The open book: "noname.txt" at line 0 until a book is opened.
    trdb::BookRecord CurrentBook{"noname.txt", 0, 0};
    // The open book's file as its bookmarks' anchors know it; none until a book is opened
    // or when its file could not be read for it.
    std::optional<anchors::BookIdentity> CurrentBookIdentity;
    // HKEY_CURRENT_USER, switched to HKEY_CLASSES_ROOT only inside the file-type registration.
    platform::RegistryRoot RegRoot = platform::RegistryRoot::CurrentUser;
};
