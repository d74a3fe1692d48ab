#include "core/window/Navigation.h"

#include <QAction>
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "core/window/BookOpening.h"
#include "core/Miscella.h"
#include "ui/FindDialog.h"
#include "ui/MainWindow.h"
#include "ui/MessageBox.h"
#include "ui/StatusPanels.h"
#include "viewer/widget/BookViewer.h"

namespace {

// The viewer is moved only by the difference to ScView's position. A stored line may be any
// 32-bit value, so the difference is formed in 64 bits and held within the viewer's range
// of arguments (it clamps to its lines anyway).
void ScrollViewerBy(int64_t lines) {
    App->Viewer->ScrollLines(static_cast<int>(std::clamp<int64_t>(lines, INT_MIN, INT_MAX)));
}

// The first line after (down) or before (up) the top line whose text holds text, or -1.
int FindLine(const QString& text, bool down) {
    const int64_t first = int64_t{App->ScView->Position()} + (down ? 1 : -1);
    if (first < 0 || first >= App->Viewer->LineCount()) return -1;
    return App->Viewer->FindLine(text, static_cast<int>(first), down);
}

}  // namespace

void SetReadingRange(int32_t position) {
    App->ScView->SetParams(position, 0, std::max(App->Viewer->LineCount() - 1, 0));
}

void ShowLineCountAndPosition() {
    App->Stat->SetPanelText(
        1, QStringLiteral("Строк: ") + QString::fromStdString(Miscella::IntToText(App->Viewer->LineCount())));
    App->Stat->SetPanelText(0, QString::fromStdString(PositionPercent(App->ScView->Position())));
}

void ScrollViewerTo(int32_t line) {
    ScrollViewerBy(int64_t{line} - App->ScView->Position());
    App->ScView->SetPosition(line);
}

void TApp::ScViewScroll(ScrollCode, int scrollPos) {
    Stat->SetPanelText(0, QString::fromStdString(PositionPercent(scrollPos)));
    ScrollViewerBy(int64_t{scrollPos} - ScView->Position());
}

void TApp::ViewerEnter() { ScView->setFocus(); }

// The wheel over the viewer scrolls as that many line steps of the scroll bar.
void TApp::ViewerWheel(int steps) {
    if (!ScView->isEnabled()) return;
    const auto step = steps > 0 ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub;
    for (int i = 0; i < std::abs(steps); ++i) ScView->triggerAction(step);
}

void TApp::ViewerRelaid() {
    // Before the first book there is no reading position to follow.
    if (!FindWords->isEnabled()) return;
    // The viewer has already put the line holding its first shown character on top.
    SetReadingRange(Viewer->TopLine());
    ShowLineCountAndPosition();
}

void TApp::FindWordsExecute() { FindDlg->Execute(); }

void TApp::FindDlgFind() {
    const int found = FindLine(FindDlg->FindText(), FindDlg->SearchDown());
    if (found < 0) {
        FindDlg->CloseDialog();
        ShowMessage(QStringLiteral("Вхождений такой строки более не зафиксировано"), QStringLiteral("Поиск завершён:"),
                    MessageIcon::Information);
        return;
    }
    ScrollViewerBy(int64_t{found} - ScView->Position());
    SetReadingRange(found);
}
