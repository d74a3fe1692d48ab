#include "logic/reading/Lifetime.h"

#include <string>

#include "core/Miscella.h"
#include "logic/bookmarks/DatabaseSelection.h"
#include "logic/bookmarks/ViewHeaderOperations.h"
#include "logic/settings/FileTypeAssociation.h"
#include "platform/Desktop.h"

namespace {

// The command line's database, or the user's own one in the documents folder.
std::string StartupDatabasePath() {
    if (platform::CommandLine().size() > 1) return Miscella::JoinParams();
    return Miscella::DocumentsDir() + "/" + Miscella::UserNameOrDefault() + ".trdb";
}

}  // namespace

void StartUp(ReaderState& state, ReaderWindow& window) {
    RegisterFileTypeIfMissing(state);  // below HKEY_CLASSES_ROOT, and back to HKEY_CURRENT_USER
    state.DatabasePath = StartupDatabasePath();
    ShowDatabaseInStatusBar(state, window);
    state.CurrentBook.Line = 0;
    state.CurrentBook.FileName = "noname.txt";
}

void ShowUp(ReaderState& state, ReaderWindow& window, OptionBoxes& options) {
    LoadSettings(state, options);
    LoadViewHeader(state, window);
}

void ShutDown(ReaderState& state, ReaderWindow& window) { SaveViewHeader(state, window); }
