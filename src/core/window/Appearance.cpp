// Text appearance: the viewer's background colour, its font through the font dialog, and
// the font size steps of two points.

#include <QApplication>
#include <QToolBar>

#include "ui/ColorDialog.h"
#include "ui/FontDialog.h"
#include "ui/MainWindow.h"
#include "viewer/widget/BookViewer.h"

namespace {
const char* const kBusyCaption = "Меняю шрифт, не трогайте меня! ";
constexpr int kSizeStep = 2;
constexpr int kSmallestSize = 1;

void SetFontCursors(TApp* window, Qt::CursorShape shape) {
    window->Viewer->setCursor(shape);
    window->ScView->setCursor(shape);
    window->SBar->setCursor(shape);
}

// While a font change lays the book out: the busy caption, and with waitCursors the wait
// cursor over the viewer, the scroll bar and the toolbar. Afterwards, also when the change
// ends in an error, the caption of before comes back and the cursors show the arrow.
class FontChangeBusy {
public:
    FontChangeBusy(TApp* window, bool waitCursors)
        : window_(window), saved_(window->windowTitle()), waitCursors_(waitCursors) {
        window_->setWindowTitle(QString::fromUtf8(kBusyCaption));
        if (waitCursors_) SetFontCursors(window_, Qt::WaitCursor);
    }
    ~FontChangeBusy() {
        window_->setWindowTitle(saved_);
        if (waitCursors_) SetFontCursors(window_, Qt::ArrowCursor);
    }
    FontChangeBusy(const FontChangeBusy&) = delete;
    FontChangeBusy& operator=(const FontChangeBusy&) = delete;

private:
    TApp* window_;
    QString saved_;
    bool waitCursors_;
};

// The viewer, the scroll bar and the toolbar are locked while the font dialog is open; they
// are enabled again and the focus goes to the viewer (which hands it on) on every way out.
class ControlsLockedForFont {
public:
    explicit ControlsLockedForFont(TApp* window) : window_(window) { SetEnabled(false); }
    ~ControlsLockedForFont() {
        SetEnabled(true);
        window_->Viewer->setFocus();
    }
    ControlsLockedForFont(const ControlsLockedForFont&) = delete;
    ControlsLockedForFont& operator=(const ControlsLockedForFont&) = delete;

private:
    void SetEnabled(bool enabled) {
        window_->Viewer->setEnabled(enabled);
        window_->ScView->setEnabled(enabled);
        window_->SBar->setEnabled(enabled);
    }
    TApp* window_;
};

// Lets the busy caption and cursors reach the screen before the relayout blocks.
void ShowBusyStateNow() { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

int PointSize(const QFont& font) { return font.pointSize() > 0 ? font.pointSize() : QFontInfo(font).pointSize(); }

void StepFontSize(TApp* window, int step) {
    QFont font = window->Viewer->TextFont();
    const int size = PointSize(font) + step;
    // A size of 0 or below is no font size: the smallest step stays where it is.
    if (size < kSmallestSize) return;
    FontChangeBusy busy(window, false);
    ShowBusyStateNow();
    font.setPointSize(size);
    window->Viewer->SetTextFont(font);
}
}  // namespace

void TApp::NewBkColorExecute() {
    ColorDlg->Color = Viewer->BackgroundColor();
    if (ColorDlg->Execute()) Viewer->SetBackgroundColor(ColorDlg->Color);
}

void TApp::FontOptionsExecute() {
    ControlsLockedForFont locked(this);
    FontDlg->Font = Viewer->TextFont();
    FontDlg->Color = Viewer->TextColor();
    if (!FontDlg->Execute()) return;
    FontChangeBusy busy(this, true);
    ShowBusyStateNow();
    Viewer->SetTextFont(FontDlg->Font);
    Viewer->SetTextColor(FontDlg->Color);
}

void TApp::GrowFontExecute() { StepFontSize(this, kSizeStep); }

void TApp::ShrinkFontExecute() { StepFontSize(this, -kSizeStep); }
