#include "logic/reading/Appearance.h"

#include <QApplication>
#include <QFontInfo>

#include "viewer/widget/BookViewer.h"

namespace {
const char* const kBusyCaption = "Меняю шрифт, не трогайте меня! ";
constexpr int kSmallestSize = 1;

// The controls under the wait cursor and locked while the font dialog is open.
constexpr WindowControl kFontControls[] = {WindowControl::Viewer, WindowControl::PositionBar, WindowControl::ToolBar};

void SetFontCursors(ReaderWindow& window, Qt::CursorShape shape) {
    for (WindowControl control : kFontControls) window.SetControlCursor(control, shape);
}

// While a font change lays the book out: the busy caption, and with waitCursors the wait
// cursor over the viewer, the position bar and the toolbar. Afterwards, also when the
// change ends in an error, the caption of before comes back and the cursors show the arrow.
class FontChangeBusy {
public:
    FontChangeBusy(ReaderWindow& window, bool waitCursors)
        : window_(window), saved_(window.Caption()), waitCursors_(waitCursors) {
        window_.SetCaption(QString::fromUtf8(kBusyCaption));
        if (waitCursors_) SetFontCursors(window_, Qt::WaitCursor);
        // Lets the busy caption and cursors reach the screen before the relayout blocks.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ~FontChangeBusy() {
        window_.SetCaption(saved_);
        if (waitCursors_) SetFontCursors(window_, Qt::ArrowCursor);
    }
    FontChangeBusy(const FontChangeBusy&) = delete;
    FontChangeBusy& operator=(const FontChangeBusy&) = delete;

private:
    ReaderWindow& window_;
    QString saved_;
    bool waitCursors_;
};

// The viewer, the position bar and the toolbar are locked while the font dialog is open;
// they are enabled again and the focus goes to the viewer (which hands it on) on every way
// out.
class ControlsLockedForFont {
public:
    explicit ControlsLockedForFont(ReaderWindow& window) : window_(window) { SetEnabled(false); }
    ~ControlsLockedForFont() {
        SetEnabled(true);
        window_.TextViewer().setFocus();
    }
    ControlsLockedForFont(const ControlsLockedForFont&) = delete;
    ControlsLockedForFont& operator=(const ControlsLockedForFont&) = delete;

private:
    void SetEnabled(bool enabled) {
        for (WindowControl control : kFontControls) window_.SetControlEnabled(control, enabled);
    }
    ReaderWindow& window_;
};

}  // namespace

int32_t PointSize(const QFont& font) {
    if (font.pointSize() > 0) return font.pointSize();
    return qRound(QFontInfo(font).pointSizeF());
}

void ChooseBackground(ReaderWindow& window) {
    if (std::optional<QColor> color = window.ChooseColor(window.TextViewer().BackgroundColor()))
        window.TextViewer().SetBackgroundColor(*color);
}

void ChooseTextFont(ReaderWindow& window) {
    ControlsLockedForFont locked(window);
    std::optional<FontChoice> chosen =
        window.ChooseFont({window.TextViewer().TextFont(), window.TextViewer().TextColor()});
    if (!chosen) return;
    FontChangeBusy busy(window, true);
    window.TextViewer().SetTextFont(chosen->font);
    window.TextViewer().SetTextColor(chosen->color);
}

void StepFontSize(ReaderWindow& window, int step) {
    QFont font = window.TextViewer().TextFont();
    const int size = PointSize(font) + step;
    // A size of 0 or below is no font size: the smallest step stays where it is.
    if (size < kSmallestSize) return;
    FontChangeBusy busy(window, false);
    font.setPointSize(size);
    window.TextViewer().SetTextFont(font);
}
