#include "database/window/ViewHeaderOperations.h"

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>

#include "database/DatabaseState.h"
#include "database/ViewHeaderFile.h"
#include "database/window/ReachableBounds.h"
#include "ui/MainWindow.h"
#include "ui/WindowPlacement.h"
#include "viewer/widget/BookViewer.h"
#include "viewer/widget/WindowsColor.h"

namespace {

// The font's size in whole points, also for a font sized in pixels.
int32_t PointSize(const QFont& font) {
    if (font.pointSize() > 0) return font.pointSize();
    return qRound(QFontInfo(font).pointSizeF());
}

// A header of zeros only comes from a file whose header was never written (or from
// another program); it holds no look worth applying.
bool IsZeroHeader(const trdb::ViewHeader& header) {
    return header.Maximized == 0 && header.Left == 0 && header.Top == 0 && header.Width == 0 && header.Height == 0 &&
           header.FontName.empty() && header.FontSize == 0 && header.FontBold == 0 && header.FontColor == 0 &&
           header.BackColor == 0;
}

// Places the main window's outer bounds; a width or height of 0 or below is not applied.
// A damaged header must not make the window bigger than the screens (its memory grows with
// its size) nor put it out of reach.
void PlaceWindow(const trdb::ViewHeader& header) {
    QSize outer = App->Placement->OuterBounds().size();
    if (header.Width > 0) outer.setWidth(header.Width);
    if (header.Height > 0) outer.setHeight(header.Height);
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) screens << screen->availableGeometry();
    if (screens.isEmpty()) return;  // no screen to place the window on
    App->Placement->PlaceNormal(ReachableBounds(header.Left, header.Top, outer, screens));
}

}  // namespace

trdb::ViewHeader CurrentViewHeader() {
    trdb::ViewHeader header;
    // A minimized window counts as not maximized, whatever it returns to.
    const Qt::WindowStates state = App->windowState();
    header.Maximized = state.testFlag(Qt::WindowMaximized) && !state.testFlag(Qt::WindowMinimized) ? 1 : 0;
    const QRect bounds = App->Placement->OuterBounds();
    header.Left = bounds.left();
    header.Top = bounds.top();
    header.Width = bounds.width();
    header.Height = bounds.height();
    QFont font = App->Viewer->TextFont();
    header.FontName = trdb::CutToTextField(font.family().toStdString(), trdb::kFontNameCapacity);
    header.FontSize = PointSize(font);
    header.FontBold = font.bold() ? 1 : 0;
    header.FontColor = ColorToWindows(App->Viewer->TextColor());
    header.BackColor =
        App->Viewer->BackgroundIsDesigned() ? kButtonFaceColor : ColorToWindows(App->Viewer->BackgroundColor());
    return header;
}

void SaveViewHeader() { WriteViewHeaderFile(DatabasePath, CurrentViewHeader()); }

void LoadViewHeader() {
    std::optional<trdb::ViewHeader> stored = ReadViewHeaderFile(DatabasePath);
    if (!stored || IsZeroHeader(*stored)) return;
    const trdb::ViewHeader& header = *stored;

    if (header.Maximized != 0) {
        App->Placement->Maximize();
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
    // The window-text and button-face system colours are the viewer's automatic text colour
    // and its designed background.
    App->Viewer->SetTextColor(header.FontColor == kWindowTextColor ? QColor() : ColorFromWindows(header.FontColor));
    App->Viewer->SetBackgroundColor(header.BackColor == kButtonFaceColor ? QColor()
                                                                         : ColorFromWindows(header.BackColor));
}
