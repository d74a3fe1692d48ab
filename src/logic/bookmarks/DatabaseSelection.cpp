#include "logic/bookmarks/DatabaseSelection.h"

#include <optional>
#include <string>

#include "core/Miscella.h"
#include "database/DatabaseFile.h"
#include "database/NotADatabase.h"
#include "logic/bookmarks/ViewHeaderOperations.h"
#include "logic/reading/BookOpening.h"
#include "text/PathText.h"
#include "viewer/widget/BookViewer.h"

namespace {

// Shows the dialog in the documents folder; the chosen path, whole, or nothing when the
// user cancelled.
std::optional<std::string> ChooseDatabase(ReaderWindow& window, FileChoice choice) {
    return window.ChooseFile(choice, Miscella::DocumentsDir());
}

// ".trdb" is added unless it occurs anywhere in the path.
std::string WithDatabaseExtension(const std::string& path) {
    if (path.find(trdb::kDatabaseExtension) != std::string::npos) return path;
    return path + trdb::kDatabaseExtension;
}

// Shows why the file at path is not a database, when it is not (the database in use, or
// the name chosen for a new one); true when it was shown.
bool ShowWhenNotADatabase(const std::string& path, DatabaseRole role) {
    const std::optional<std::string> message = NotADatabaseMessage(path, role);
    if (message) Miscella::ShowError(*message);
    return message.has_value();
}

void EnableReading(ReaderWindow& window, bool enabled) {
    window.SetControlEnabled(WindowControl::Viewer, enabled);
    window.SetControlEnabled(WindowControl::PositionBar, enabled);
}

}  // namespace

void ChooseNewDatabase(ReaderState& state, ReaderWindow& window) {
    // A name whose file is there and is not a database (".trdb" inside the name keeps the
    // extension off) is refused, and the dialog comes again.
    std::string path;
    do {
        std::optional<std::string> chosen = ChooseDatabase(window, FileChoice::NewDatabase);
        if (!chosen) return;
        path = WithDatabaseExtension(*chosen);
    } while (ShowWhenNotADatabase(path, DatabaseRole::New));
    SaveViewHeader(state, window);
    state.DatabasePath = path;
    window.TextViewer().Clear();
    EnableReading(window, false);
    window.SetPanelText(0, QString());
    window.SetPanelText(1, QString());
    ShowDatabaseInStatusBar(state, window);
    window.SetCaption(QStringLiteral("Теперь откройте книгу для чтения..."));
    state.CurrentBook.FileName.clear();
    // The command ends only once a book is open against the new database. A book that
    // fails to open is reported as any failed command is, and the book dialog comes again.
    while (state.CurrentBook.FileName.empty()) window.RunGuarded([&] { ChooseBook(state, window); });
    EnableReading(window, true);
}

void ShowDatabaseInStatusBar(const ReaderState& state, ReaderWindow& window) {
    window.SetPanelText(2, QStringLiteral("База данных [") + PathText(state.DatabasePath) + QStringLiteral("]"));
}

void ChooseExistingDatabase(ReaderState& state, ReaderWindow& window) {
    std::optional<std::string> chosen = ChooseDatabase(window, FileChoice::ExistingDatabase);
    if (!chosen) return;
    SaveViewHeader(state, window);
    state.DatabasePath = *chosen;
    window.SetPanelText(2, PathText(state.DatabasePath));
    LoadViewHeader(state, window);
    ShowWhenNotADatabase(state.DatabasePath, DatabaseRole::InUse);
}
