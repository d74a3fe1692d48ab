#pragma once
// A top-level window placed by its outer bounds: the window manager's frame included, as
// the view header stores them. The frame is known only once a window manager has framed
// the window, after it is first shown and before it is first exposed; until then the
// bounds are applied with the frame known so far (none), and once more with the real frame
// when the window is first exposed. A maximized placement waits for that moment too, so
// that the window manager keeps the framed normal bounds to restore.
// Coordinates are Qt's device-independent pixels.

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

class WindowPlacement : public QObject {
public:
    // The window takes the inner size now (what it keeps without a window manager) and the
    // outer size once a window manager has framed it.
    WindowPlacement(QWidget* window, const QSize& designedInner, const QSize& designedOuter);

    // The outer bounds as they are now.
    QRect OuterBounds() const;
    // The normal state at these outer bounds.
    void PlaceNormal(const QRect& outer);
    // The maximized state; the normal bounds stay as they are.
    void Maximize();
    // Runs step from the event loop once the window has been framed and given its bounds:
    // at once when it has been already, else after its first exposure.
    void WhenPlaced(std::function<void()> step);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMargins Frame() const;
    void Apply();
    void Framed();

    QWidget* window_;
    bool framed_ = false;  // the window has been exposed: its frame is what it is
    // The outer bounds waiting for the frame; no position: where the window manager puts it.
    std::optional<QPoint> pendingPosition_;
    std::optional<QSize> pendingSize_;
    bool pendingMaximize_ = false;
    QRect applied_;  // the inner bounds last set here, to notice a caller that sized the window
    std::vector<std::function<void()>> whenPlaced_;
};
