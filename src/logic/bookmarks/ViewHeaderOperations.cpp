#include "logic/bookmarks/ViewHeaderOperations.h"

#include <QGuiApplication>
#include <QScreen>

#include "database/ViewHeaderFile.h"
#include "logic/bookmarks/ScreenFit.h"
#include "logic/reading/Appearance.h"
#include "viewer/widget/BookViewer.h"
#include "viewer/widget/WindowsColor.h"

namespace {

// A header of zeros only comes from a file whose header was never written (or from
// another program); it holds no look worth applying.
bool IsZeroHeader(const trdb::ViewHeader& header) {
    return header.Maximized == 0 && header.Left == 0 && header.Top == 0 && header.Width == 0 && header.Height == 0 &&
           header.FontName.empty() && header.FontSize == 0 && header.FontBold == 0 && header.FontColor == 0 &&
           header.BackColor == 0;
}

// Places the main window's outer bounds; a width or height of 0 or below is not applied.
// Fitted into the screen it lands on: a header written on a bigger screen, at another scale,
// or damaged never puts a part of the window out of sight (nor makes it bigger than the
// screen: its memory grows with its size).
void PlaceWindow(ReaderWindow& window, const trdb::ViewHeader& header) {
    QSize outer = window.OuterBounds().size();
    if (header.Width > 0) outer.setWidth(header.Width);
    if (header.Height > 0) outer.setHeight(header.Height);
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) screens << screen->availableGeometry();
    if (screens.isEmpty()) return;  // no screen to place the window on
    window.PlaceNormal(FitIntoScreen(header.Left, header.Top, outer, screens));
}

}  // namespace

trdb::ViewHeader CurrentViewHeader(ReaderWindow& window) {
    trdb::ViewHeader header;
    header.Maximized = window.IsMaximized() ? 1 : 0;
    const QRect bounds = window.OuterBounds();
    header.Left = bounds.left();
    header.Top = bounds.top();
    header.Width = bounds.width();
    header.Height = bounds.height();
    QFont font = window.TextViewer().TextFont();
    header.FontName = trdb::CutToTextField(font.family().toStdString(), trdb::kFontNameCapacity);
    header.FontSize = PointSize(font);
    header.FontBold = font.bold() ? 1 : 0;
    header.FontColor = ColorToWindows(window.TextViewer().TextColor());
    header.BackColor = window.TextViewer().BackgroundIsDesigned()
                           ? kButtonFaceColor
                           : ColorToWindows(window.TextViewer().BackgroundColor());
    return header;
}

void SaveViewHeader(const ReaderState& state, ReaderWindow& window) {
    WriteViewHeaderFile(state.DatabasePath, CurrentViewHeader(window));
}

void LoadViewHeader(const ReaderState& state, ReaderWindow& window) {
    std::optional<trdb::ViewHeader> stored = ReadViewHeaderFile(state.DatabasePath);
    if (!stored || IsZeroHeader(*stored)) return;
    const trdb::ViewHeader& header = *stored;

    if (header.Maximized != 0) {
        window.Maximize();
    } else {
        PlaceWindow(window, header);
    }

    QFont font = window.TextViewer().TextFont();
    if (!header.FontName.empty()) font.setFamily(QString::fromStdString(header.FontName));
    if (header.FontSize > 0) font.setPointSize(header.FontSize);
    font.setBold(header.FontBold != 0);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    window.TextViewer().SetTextFont(font);
    // The window-text and button-face system colours are the viewer's automatic text colour
    // and its designed background.
    window.TextViewer().SetTextColor(header.FontColor == kWindowTextColor ? QColor()
                                                                          : ColorFromWindows(header.FontColor));
    window.TextViewer().SetBackgroundColor(header.BackColor == kButtonFaceColor ? QColor()
                                                                                : ColorFromWindows(header.BackColor));
}
