#include "logic/reading/BookOpening.h"

#include <array>

#include "core/Miscella.h"
#include "database/BookIdentity.h"
#include "database/BookmarkRecords.h"
#include "database/DatabaseFile.h"
#include "logic/bookmarks/BookmarkAnchors.h"
#include "logic/bookmarks/BookmarkOperations.h"
#include "logic/reading/Navigation.h"
#include "platform/File.h"
#include "text/PathText.h"
#include "viewer/widget/BookViewer.h"

namespace {

// The controls that are locked while a book loads, in the order they are locked.
constexpr std::array<WindowControl, 4> kLockedControls = {WindowControl::Viewer, WindowControl::PositionBar,
                                                          WindowControl::ToolBar, WindowControl::MenuBar};

// A window title takes "[*]" as the placeholder of the modified mark; doubled, it shows as
// written, so a path holding it is shown whole.
QString LiteralTitle(QString text) { return text.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")); }

void SetLockedControlsEnabled(ReaderWindow& window, bool enabled) {
    for (WindowControl control : kLockedControls) window.SetControlEnabled(control, enabled);
}

}  // namespace

void OpenBook(ReaderState& state, ReaderWindow& window, const std::string& path) {
    std::array<bool, kLockedControls.size()> enabledBefore{};
    for (size_t i = 0; i < kLockedControls.size(); ++i) enabledBefore[i] = window.ControlEnabled(kLockedControls[i]);
    const QString titleBefore = window.ApplicationTitle();

    window.SetApplicationTitle(QStringLiteral("Загрузка..."));
    // The shown text is only hidden, not thrown away: a load that fails brings it back.
    window.TextViewer().SetBlank(true);
    SetLockedControlsEnabled(window, false);

    // Held exclusively until the book is set up; closed on every way out of here.
    platform::File database;
    const bool databaseExisted = trdb::OpenDatabaseAtLeastToRead(database, state.DatabasePath);
    if (!databaseExisted) database.CreateNew(state.DatabasePath);

    for (WindowControl control : kLockedControls) window.RepaintControl(control);

    try {
        window.TextViewer().LoadFromFile(path);
    } catch (...) {
        // The viewer still holds the book that was open before: show it as it was.
        window.TextViewer().SetBlank(false);
        for (size_t i = 0; i < kLockedControls.size(); ++i)
            window.SetControlEnabled(kLockedControls[i], enabledBefore[i]);
        window.SetApplicationTitle(titleBefore);
        throw;
    }

    window.SetCaption(LiteralTitle(QStringLiteral("[") + PathText(path) + QStringLiteral("] - ") +
                                   QString::fromStdString(Miscella::ExtractTitle(state.DatabasePath))));
    trdb::BookRecord& book = state.CurrentBook;
    book.FileName = trdb::CutToTextField(path, trdb::kFileNameCapacity);
    book.Line = 0;
    book.InUse = 1;
    state.CurrentBookIdentity = anchors::BookIdentityOf(path);
    int64_t resumeOffset = -1;
    if (databaseExisted) ReportRecordOutcome(LookUpResumeLine(database, book, &resumeOffset));
    // The line that holds the resume record's text in this layout.
    if (resumeOffset >= 0) book.Line = AnchoredLines(state, window.TextViewer()).LineOf(book, resumeOffset);

    SetReadingRange(window, book.Line);
    // By the stored line, not the clamped one; the viewer stops at its own limits.
    window.TextViewer().ScrollLines(book.Line);
    ShowLineCountAndPosition(window);
    database.Close();

    window.EnableBookCommands();
    window.TextViewer().SetBlank(false);
    SetLockedControlsEnabled(window, true);
    window.SetApplicationTitle(QString::fromStdString(Miscella::ExtractTitle(book.FileName)));
    // The keys drive the position bar from the first moment the book shows.
    window.FocusPositionBar();
}

void ChooseBook(ReaderState& state, ReaderWindow& window) {
    if (std::optional<std::string> path = window.ChooseFile(FileChoice::Book, Miscella::DocumentsDir()))
        OpenBook(state, window, *path);
}

std::string PositionPercent(const ReaderWindow& window, int32_t line) {
    const int32_t max = window.MaximumPosition();
    if (max <= 0) return "0%";
    // A 64-bit product: line × 100 must not overflow for books of many millions of lines.
    return Miscella::IntToText(static_cast<int32_t>(int64_t{line} * 100 / max)) + "%";
}
