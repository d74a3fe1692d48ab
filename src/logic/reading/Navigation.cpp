#include "logic/reading/Navigation.h"

#include <algorithm>
#include <climits>

#include "core/Miscella.h"
#include "logic/reading/BookOpening.h"
#include "viewer/widget/BookViewer.h"

namespace {

// The viewer is moved only by the difference to the position bar's position. A stored line
// may be any 32-bit value, so the difference is formed in 64 bits and held within the
// viewer's range of arguments (it clamps to its lines anyway).
void ScrollViewerBy(ReaderWindow& window, int64_t lines) {
    window.TextViewer().ScrollLines(static_cast<int>(std::clamp<int64_t>(lines, INT_MIN, INT_MAX)));
}

// The offset of the first match of text that begins after (down) or before (up) the top
// line, or -1.
int32_t FindText(ReaderWindow& window, const QString& text, bool down) {
    const int64_t first = int64_t{window.Position()} + (down ? 1 : -1);
    if (first < 0 || first >= window.TextViewer().LineCount()) return -1;
    return window.TextViewer().FindText(text, static_cast<int>(first), down);
}

}  // namespace

void SetReadingRange(ReaderWindow& window, int32_t position) {
    window.SetPositionRange(position, 0, std::max(window.TextViewer().LineCount() - 1, 0));
}

void ShowLineCountAndPosition(ReaderWindow& window) {
    window.SetPanelText(
        1, QStringLiteral("Строк: ") + QString::fromStdString(Miscella::IntToText(window.TextViewer().LineCount())));
    window.SetPanelText(0, QString::fromStdString(PositionPercent(window, window.Position())));
}

void ScrollViewerTo(ReaderWindow& window, int32_t line) {
    ScrollViewerBy(window, int64_t{line} - window.Position());
    window.SetPosition(line);
}

void FollowPositionBar(ReaderWindow& window, int32_t scrollPos) {
    window.SetPanelText(0, QString::fromStdString(PositionPercent(window, scrollPos)));
    ScrollViewerBy(window, int64_t{scrollPos} - window.Position());
}

void FollowRelayout(ReaderWindow& window) {
    SetReadingRange(window, window.TextViewer().TopLine());
    ShowLineCountAndPosition(window);
}

void FindNextLine(ReaderWindow& window, const QString& text, bool down) {
    const int32_t match = FindText(window, text, down);
    if (match < 0) {
        window.CloseFindDialog();
        window.ShowMessage(QStringLiteral("Вхождений такой строки более не зафиксировано"),
                           QStringLiteral("Поиск завершён:"), MessageIcon::Information);
        return;
    }
    const int found = window.TextViewer().LineOfOffset(match);
    ScrollViewerBy(window, int64_t{found} - window.Position());
    SetReadingRange(window, found);
    window.TextViewer().MarkText(match, static_cast<int32_t>(text.size()));
}
