/*
 * Settles which database the session uses and carries the window's look in and out of it: StartUp
 * puts the path into the shared ReaderState, which ShowUp and ShutDown then work from, so StartUp
 * has to run first.
 */
#include "logic/reading/Lifetime.h"

#include <string>

#include "core/Miscella.h"
#include "database/DatabaseFile.h"
#include "logic/bookmarks/DatabaseSelection.h"
#include "logic/bookmarks/ViewHeaderOperations.h"
#include "logic/settings/FileTypeAssociation.h"
#include "platform/Desktop.h"

namespace {

// The user's own database in the documents folder.
std::string UsersOwnDatabasePath() { return Miscella::DocumentsDir() + "/" + Miscella::UserNameOrDefault() + ".trdb"; }

}  // namespace

std::optional<std::string> StartUp(ReaderState& state, ReaderWindow& window) {
    RegisterFileTypeIfMissing(state);  // below HKEY_CLASSES_ROOT, and back to HKEY_CURRENT_USER
    std::optional<std::string> book;
    // Set before the arguments are examined, so a foreign file named there leaves this default
    // standing.
    state.DatabasePath = UsersOwnDatabasePath();
    if (platform::CommandLine().size() > 1) {
        const std::string named = Miscella::JoinParams();
        if (trdb::IsForeignFile(named))
            book = named;
        else
            state.DatabasePath = named;
    }
    ShowDatabaseInStatusBar(state, window);
    state.CurrentBook.Line = 0;
    state.CurrentBook.FileName = "noname.txt";
    return book;
}

void ShowUp(ReaderState& state, ReaderWindow& window, OptionBoxes& options) {
    LoadSettings(state, options);
    LoadViewHeader(state, window);
}

void ShutDown(ReaderState& state, ReaderWindow& window) { SaveViewHeader(state, window); }
