#include "core/window/BookOpening.h"

#include <QAction>
#include <QMenuBar>
#include <QToolBar>
#include <array>

#include "core/Miscella.h"
#include "core/window/Navigation.h"
#include "database/BookmarkRecords.h"
#include "database/DatabaseFile.h"
#include "database/DatabaseState.h"
#include "database/window/RecordMessages.h"
#include "platform/File.h"
#include "ui/ApplicationTitle.h"
#include "ui/MainWindow.h"
#include "ui/OpenFileDialog.h"
#include "ui/StatusPanels.h"
#include "viewer/formats/BookFile.h"
#include "viewer/widget/BookViewer.h"
#include "text/PathText.h"

namespace {

// The controls that are locked while a book loads, in the order they are locked.
std::array<QWidget*, 4> LockedControls(const TApp& app) { return {app.Viewer, app.ScView, app.SBar, app.MenuBar}; }

// A window title takes "[*]" as the placeholder of the modified mark; doubled, it shows as
// written, so a path holding it is shown whole.
QString LiteralTitle(QString text) { return text.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")); }

}  // namespace

void OpenBook(const std::string& path) {
    TApp& app = *App;
    const auto controls = LockedControls(app);
    std::array<bool, controls.size()> enabledBefore{};
    for (size_t i = 0; i < controls.size(); ++i) enabledBefore[i] = controls[i]->isEnabled();
    const QString titleBefore = ApplicationTitle();

    SetApplicationTitle(QStringLiteral("Загрузка..."));
    // The shown text is only hidden, not thrown away: a load that fails brings it back.
    app.Viewer->SetBlank(true);
    for (QWidget* control : controls) control->setEnabled(false);

    // Held exclusively until the book is set up; closed on every way out of here.
    platform::File database;
    const bool databaseExisted = trdb::OpenDatabaseAtLeastToRead(database, DatabasePath);
    if (!databaseExisted) database.CreateNew(DatabasePath);

    for (QWidget* control : controls) control->repaint();

    try {
        app.Viewer->LoadFromFile(path);
    } catch (...) {
        // The viewer still holds the book that was open before: show it as it was.
        app.Viewer->SetBlank(false);
        for (size_t i = 0; i < controls.size(); ++i) controls[i]->setEnabled(enabledBefore[i]);
        SetApplicationTitle(titleBefore);
        throw;
    }

    app.setWindowTitle(LiteralTitle(QStringLiteral("[") + PathText(path) + QStringLiteral("] - ") +
                                    QString::fromStdString(Miscella::ExtractTitle(DatabasePath))));
    CurrentBook.FileName = trdb::CutToTextField(path, trdb::kFileNameCapacity);
    CurrentBook.Line = 0;
    CurrentBook.InUse = 1;
    if (databaseExisted) {
        const std::string failure = RecordFailureMessage(LookUpResumeLine(database, CurrentBook));
        if (!failure.empty()) Miscella::ShowError(failure);
    }

    SetReadingRange(CurrentBook.Line);
    // By the stored line, not the clamped one; the viewer stops at its own limits.
    app.Viewer->ScrollLines(CurrentBook.Line);
    ShowLineCountAndPosition();
    database.Close();

    for (QAction* command :
         {app.NewBkColor, app.FindWords, app.FontOptions, app.GrowFont, app.ShrinkFont, app.Bookmarks})
        command->setEnabled(true);
    app.Viewer->SetBlank(false);
    for (QWidget* control : controls) control->setEnabled(true);
    SetApplicationTitle(QString::fromStdString(Miscella::ExtractTitle(CurrentBook.FileName)));
    // The keys drive the scroll bar from the first moment the book shows.
    app.ScView->setFocus();
}

void ChooseBook() {
    OpenFileDialog& dialog = *App->OpenTXTDlg;
    dialog.InitialDir = QString::fromStdString(Miscella::DocumentsDir());
    if (dialog.Execute()) OpenBook(QFile::encodeName(dialog.FileName).toStdString());
}

std::string PositionPercent(int32_t line) {
    const int32_t max = App->ScView->maximum();
    if (max <= 0) return "0%";
    // A 64-bit product: line × 100 must not overflow for books of many millions of lines.
    return Miscella::IntToText(static_cast<int32_t>(int64_t{line} * 100 / max)) + "%";
}

void TApp::OpenTextFileExecute() { ChooseBook(); }
