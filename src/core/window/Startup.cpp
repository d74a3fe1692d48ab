/*
 * Runs the program from its arguments to its exit code: RunProgram prepares the application
 * object, the error box and the title, and holds the event loop between CreateWindows and
 * DeleteWindows. The TApp handlers here choose the database, load the settings and the view header
 * when the window shows, and save the header on closing.
 */
#include "core/window/Startup.h"

#include <QTimer>
#include <string>

#include "core/Miscella.h"
#include "database/DatabaseState.h"
#include "database/NotADatabase.h"
#include "database/window/ViewHeaderOperations.h"
#include "platform/Desktop.h"
#include "settings/FileTypeAssociation.h"
#include "settings/SettingsStore.h"
#include "ui/ApplicationTitle.h"
#include "ui/BookShelfDialog.h"
#include "ui/BookmarksDialog.h"
#include "ui/FolivantApplication.h"
#include "text/RussianTranslation.h"
#include "ui/MainWindow.h"
#include "ui/MessageBox.h"
#include "ui/OptionsDialog.h"
#include "ui/StatusPanels.h"

namespace {

// The command line's database, or the user's own one in the documents folder.
std::string StartupDatabasePath() {
    if (platform::CommandLine().size() > 1) return Miscella::JoinParams();
    return Miscella::DocumentsDir() + "/" + Miscella::UserNameOrDefault() + ".trdb";
}

}  // namespace

void InstallErrorBox() {
    Miscella::SetErrorBox([](const std::string& text, const std::string& caption) {
        ShowMessage(QString::fromStdString(text), QString::fromStdString(caption), MessageIcon::Warning);
    });
}

int RunProgram(int argc, char** argv) {
    // Recorded first, because Qt takes the options it knows out of argc and argv when the
    // application object is built.
    platform::SetCommandLine(argc, argv);
    WriteFirstRunSettings();

    FolivantApplication application(argc, argv);
    InstallRussianTranslation(application);
    InstallErrorBox();
    SetApplicationTitle(QStringLiteral("Просмотр"));

    CreateWindows();
    App->show();
    const int exitCode = application.exec();
    // The windows must go while application still exists, as widgets need it until they are
    // destroyed.
    DeleteWindows();
    return exitCode;
}

void CreateWindows() {
    // App comes first, since the three dialogs are constructed with it.
    App = new TApp;
    Opt = new TOpt(App);
    ManageBRMK = new TManageBRMK(App);
    BookSh = new TBookSh(App);
}

void DeleteWindows() {
    delete App;  // the dialogs with it
    App = nullptr;
    Opt = nullptr;
    ManageBRMK = nullptr;
    BookSh = nullptr;
}

void TApp::FormCreate() {
    RegisterFileTypeIfMissing();  // below HKEY_CLASSES_ROOT, and back to HKEY_CURRENT_USER
    DatabasePath = StartupDatabasePath();
    ShowDatabaseInStatusBar();
    CurrentBook.Line = 0;
    CurrentBook.FileName = "noname.txt";
}

void TApp::FormShow() {
    LoadSettings();
    LoadViewHeader();
    // Once the window is on the screen, so that the box stands in front of it.
    QTimer::singleShot(0, this, [database = DatabasePath] {
        // The path was copied when the timer was set, and the timer has the window as its context,
        // so nothing runs once that is destroyed.
        if (std::optional<std::string> message = NotADatabaseMessage(database, DatabaseRole::InUse))
            Miscella::ShowError(*message);
    });
}

void TApp::FormClose() { SaveViewHeader(); }
