#include "database/ViewHeaderOperations.h"

#include <QFont>
#include <QFontInfo>

#include "core/Miscella.h"
#include "database/DatabaseState.h"
#include "database/ViewHeaderFile.h"
#include "ui/MainWindow.h"
#include "viewer/BookViewer.h"
#include "viewer/WindowsColor.h"

namespace {

// The font's size in whole points, also for a font sized in pixels.
int32_t PointSize(const QFont& font) {
    if (font.pointSize() > 0) return font.pointSize();
    return qRound(QFontInfo(font).pointSizeF());
}

// A header of zeros only comes from a file whose header was never written (or from
// another program); it holds no look worth applying.
bool IsZeroHeader(const ViewHeader& header) {
    return header.Maximized == 0 && header.Left == 0 && header.Top == 0 && header.Width == 0 && header.Height == 0 &&
           header.FontName.empty() && header.FontSize == 0 && header.FontBold == 0 && header.FontColor == 0 &&
           header.BackColor == 0;
}

// Places the main window's outer bounds; a width or height of 0 or below is not applied.
void PlaceWindow(const ViewHeader& header) {
    App->setWindowState(Qt::WindowNoState);
    App->move(header.Left, header.Top);
    QSize outer = App->frameGeometry().size();
    QSize frameExtra = outer - App->geometry().size();
    if (header.Width > 0) outer.setWidth(header.Width);
    if (header.Height > 0) outer.setHeight(header.Height);
    App->resize(outer - frameExtra);
}

}  // namespace

ViewHeader CurrentViewHeader() {
    ViewHeader header;
    header.Maximized = App->windowState().testFlag(Qt::WindowMaximized) ? 1 : 0;
    QRect bounds = App->frameGeometry();
    header.Left = bounds.left();
    header.Top = bounds.top();
    header.Width = bounds.width();
    header.Height = bounds.height();
    QFont font = App->Viewer->TextFont();
    header.FontName = Miscella::CutToBytes(font.family().toStdString(), trdb::kFontNameCapacity);
    header.FontSize = PointSize(font);
    header.FontBold = font.bold() ? 1 : 0;
    header.FontColor = ColorToWindows(App->Viewer->TextColor());
    header.BackColor = ColorToWindows(App->Viewer->BackgroundColor());
    return header;
}

void SaveViewHeader() { WriteViewHeaderFile(DatabasePath, CurrentViewHeader()); }

void LoadViewHeader() {
    std::optional<ViewHeader> stored = ReadViewHeaderFile(DatabasePath);
    if (!stored || IsZeroHeader(*stored)) return;
    const ViewHeader& header = *stored;

    if (header.Maximized != 0) {
        App->setWindowState(Qt::WindowMaximized);
    } else {
        PlaceWindow(header);
    }

    QFont font = App->Viewer->TextFont();
    if (!header.FontName.empty()) font.setFamily(QString::fromStdString(header.FontName));
    if (header.FontSize > 0) font.setPointSize(header.FontSize);
    font.setBold(header.FontBold != 0);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    App->Viewer->SetTextFont(font);
    // The window-text system colour is the viewer's automatic text colour.
    App->Viewer->SetTextColor(header.FontColor == kWindowTextColor ? QColor() : ColorFromWindows(header.FontColor));
    App->Viewer->SetBackgroundColor(ColorFromWindows(header.BackColor));
}
