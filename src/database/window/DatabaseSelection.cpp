// The two commands that change the database in use.

#include <QFile>
#include <optional>
#include <string>

#include "core/window/BookOpening.h"
#include "core/Miscella.h"
#include "database/DatabaseFile.h"
#include "database/DatabaseState.h"
#include "database/NotADatabase.h"
#include "database/window/ViewHeaderOperations.h"
#include "ui/CommandBoundary.h"
#include "ui/MainWindow.h"
#include "ui/OpenFileDialog.h"
#include "ui/StatusPanels.h"
#include "viewer/widget/BookViewer.h"
#include "text/PathText.h"

namespace {

// Shows the dialog in the documents folder; the chosen path, whole, or nothing when the
// user cancelled.
std::optional<std::string> ChooseDatabase(OpenFileDialog& dialog) {
    dialog.InitialDir = PathText(Miscella::DocumentsDir());
    if (!dialog.Execute()) return std::nullopt;
    return QFile::encodeName(dialog.FileName).toStdString();
}

// ".trdb" is added unless it occurs anywhere in the path.
std::string WithDatabaseExtension(const std::string& path) {
    if (path.find(trdb::kDatabaseExtension) != std::string::npos) return path;
    return path + trdb::kDatabaseExtension;
}

// Shows why the file at path is not a database, when it is not; true when it was shown.
bool ShowWhenNotADatabase(const std::string& path, DatabaseRole role) {
    const std::optional<std::string> message = NotADatabaseMessage(path, role);
    if (message) Miscella::ShowError(*message);
    return message.has_value();
}

void EnableReading(bool enabled) {
    App->Viewer->setEnabled(enabled);
    App->ScView->setEnabled(enabled);
}

}  // namespace

void TApp::NewDatabaseExecute() {
    // A name whose file is there and is not a database (".trdb" inside the name keeps the
    // extension off) is refused, and the dialog comes again.
    std::string path;
    do {
        std::optional<std::string> chosen = ChooseDatabase(*NewBRDlg);
        if (!chosen) return;
        path = WithDatabaseExtension(*chosen);
    } while (ShowWhenNotADatabase(path, DatabaseRole::New));
    SaveViewHeader();
    DatabasePath = path;
    Viewer->Clear();
    EnableReading(false);
    Stat->SetPanelText(0, QString());
    Stat->SetPanelText(1, QString());
    ShowDatabaseInStatusBar();
    setWindowTitle(QStringLiteral("Теперь откройте книгу для чтения..."));
    CurrentBook.FileName.clear();
    // The command ends only once a book is open against the new database. A book that
    // fails to open is reported as any failed command is, and the book dialog comes again.
    while (CurrentBook.FileName.empty()) RunHandler(ChooseBook);
    EnableReading(true);
}

void TApp::ShowDatabaseInStatusBar() {
    Stat->SetPanelText(2, QStringLiteral("База данных [") + PathText(DatabasePath) + QStringLiteral("]"));
}

void TApp::OpenDatabaseExecute() {
    std::optional<std::string> chosen = ChooseDatabase(*OpenBRDlg);
    if (!chosen) return;
    SaveViewHeader();
    DatabasePath = *chosen;
    Stat->SetPanelText(2, PathText(DatabasePath));
    LoadViewHeader();
    ShowWhenNotADatabase(DatabasePath, DatabaseRole::InUse);
}
