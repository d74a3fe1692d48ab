#include "ui/Program.h"

#include <QScopeGuard>

#include "core/Miscella.h"
#include "logic/settings/DesktopRefresh.h"
#include "logic/settings/SettingsStore.h"
#include "platform/Desktop.h"
#include "text/HandlerBoundary.h"
#include "text/RussianTranslation.h"
#include "ui/ApplicationTitle.h"
#include "ui/BookShelfDialog.h"
#include "ui/BookmarksDialog.h"
#include "ui/CommandBoundary.h"
#include "ui/FolivantApplication.h"
#include "ui/FontWarmUp.h"
#include "ui/MainWindow.h"
#include "ui/MessageBox.h"
#include "ui/OptionsDialog.h"

Program::Program() {
    // The viewer's own resize and timer handlers report their failures as the windows do.
    SetEventBoundary(RunHandler);
    App = new TApp(*this);
    Opt = new TOpt(*this);
    ManageBRMK = new TManageBRMK(*this);
    BookSh = new TBookSh(*this);
}

Program::~Program() {
    delete App;               // the dialogs with it
    WaitForDesktopRefresh();  // the start's refresh of the desktop's databases
}

void InstallErrorBox() {
    Miscella::SetErrorBox([](const std::string& text, const std::string& caption) {
        ShowMessage(QString::fromStdString(text), QString::fromStdString(caption), MessageIcon::Warning);
    });
}

int RunProgram(int argc, char** argv) {
    FontWarmUp fonts;  // from here on, beside the start-up's own steps
    platform::SetCommandLine(argc, argv);
    WriteFirstRunSettings(platform::RegistryRoot::CurrentUser);

    FolivantApplication application(argc, argv);
    fonts.FillDatabase(TApp::FontsAtStart());
    const auto fontsDone = qScopeGuard([&fonts] { fonts.Finish(); });  // before the application goes
    InstallRussianTranslation(application);
    InstallErrorBox();
    SetApplicationTitle(QStringLiteral("Просмотр"));

    Program program;
    program.App->show();
    return application.exec();
}
