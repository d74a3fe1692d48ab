#include "database/window/ViewHeaderOperations.h"

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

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
bool IsZeroHeader(const trdb::ViewHeader& header) {
    return header.Maximized == 0 && header.Left == 0 && header.Top == 0 && header.Width == 0 && header.Height == 0 &&
           header.FontName.empty() && header.FontSize == 0 && header.FontBold == 0 && header.FontColor == 0 &&
           header.BackColor == 0;
}

// Of a window placed beyond an edge of the screen, this much stays on it.
const int kVisibleAtTheEdge = 50;

// A stored coordinate moved into [low, high]; in 64 bits, as stored values may be extreme.
int Within(int32_t stored, int64_t low, int64_t high) {
    return static_cast<int>(std::clamp<int64_t>(stored, low, std::max(low, high)));
}

// Places the main window's outer bounds; a width or height of 0 or below is not applied.
// A damaged header must not make the window bigger than the screen (its memory grows with
// its size) nor put it out of reach: the size is limited to the screen's, and the window
// keeps a part of itself, with its title bar, on the screen.
void PlaceWindow(const trdb::ViewHeader& header) {
    App->setWindowState(Qt::WindowNoState);
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return;  // no screen to place the window on
    const QRect screen = primary->availableVirtualGeometry();
    QSize outer = App->frameGeometry().size();
    QSize frameExtra = outer - App->geometry().size();
    if (header.Width > 0) outer.setWidth(Within(header.Width, 1, screen.width()));
    if (header.Height > 0) outer.setHeight(Within(header.Height, 1, screen.height()));
    App->move(Within(header.Left, int64_t{screen.left()} - outer.width() + kVisibleAtTheEdge,
                     int64_t{screen.right()} + 1 - kVisibleAtTheEdge),
              Within(header.Top, screen.top(), int64_t{screen.bottom()} + 1 - kVisibleAtTheEdge));
    App->resize(outer - frameExtra);
}

}  // namespace

trdb::ViewHeader CurrentViewHeader() {
    trdb::ViewHeader header;
    header.Maximized = App->windowState().testFlag(Qt::WindowMaximized) ? 1 : 0;
    QRect bounds = App->frameGeometry();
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
    // The window-text and button-face system colours are the viewer's automatic text colour
    // and its designed background.
    App->Viewer->SetTextColor(header.FontColor == kWindowTextColor ? QColor() : ColorFromWindows(header.FontColor));
    App->Viewer->SetBackgroundColor(header.BackColor == kButtonFaceColor ? QColor()
                                                                         : ColorFromWindows(header.BackColor));
}
