#include "ui/WindowPlacement.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <utility>

WindowPlacement::WindowPlacement(QWidget* window, const QSize& designedInner, const QSize& designedOuter)
    : QObject(window), window_(window), pendingSize_(designedOuter) {
    window_->resize(designedInner);
    applied_ = window_->geometry();
    window_->installEventFilter(this);
}

QMargins WindowPlacement::Frame() const {
    const QWindow* handle = window_->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// Qt keeps the frame it last knew, also while the window is hidden (as it is when closed).
// A maximized window covers its screen's work area; its frame margins may still be the
// normal frame's for a while after the window manager took the borders off, so the work
// area is what it covers.
QRect WindowPlacement::OuterBounds() const {
    const QScreen* screen = window_->screen();
    if (window_->isMaximized() && !window_->isMinimized() && screen) return screen->availableGeometry();
    return window_->frameGeometry();
}

void WindowPlacement::PlaceNormal(const QRect& outer) {
    window_->setWindowState(Qt::WindowNoState);
    pendingMaximize_ = false;
    pendingPosition_ = outer.topLeft();
    pendingSize_ = outer.size();
    Apply();
    if (framed_) {
        pendingPosition_.reset();
        pendingSize_.reset();
    }
}

void WindowPlacement::Maximize() {
    if (framed_)
        window_->setWindowState(Qt::WindowMaximized);
    else
        pendingMaximize_ = true;
}

void WindowPlacement::WhenPlaced(std::function<void()> step) {
    if (framed_)
        QTimer::singleShot(0, this, std::move(step));
    else
        whenPlaced_.push_back(std::move(step));
}

// The pending outer bounds less the frame known now.
void WindowPlacement::Apply() {
    const QMargins frame = Frame();
    const QSize inner =
        (*pendingSize_ - QSize(frame.left() + frame.right(), frame.top() + frame.bottom())).expandedTo(QSize(1, 1));
    if (pendingPosition_)
        window_->setGeometry(QRect(*pendingPosition_ + QPoint(frame.left(), frame.top()), inner));
    else
        window_->resize(inner);
    applied_ = window_->geometry();
}

// The first exposure: the window manager, if any, has framed the window, perhaps moving it
// as well; the pending bounds go over whatever it made of them.
void WindowPlacement::Framed() {
    framed_ = true;
    if (pendingSize_ && !Frame().isNull()) Apply();
    pendingPosition_.reset();
    pendingSize_.reset();
    if (pendingMaximize_) {
        pendingMaximize_ = false;
        window_->setWindowState(Qt::WindowMaximized);
    }
    // After the exposure itself, which paints the window at its bounds.
    for (std::function<void()>& step : std::exchange(whenPlaced_, {})) QTimer::singleShot(0, this, std::move(step));
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    QWindow* handle = window_->windowHandle();
    if (watched == window_ && event->type() == QEvent::Show && handle && !framed_) {
        // A caller that sized the window before showing it keeps that size.
        if (window_->geometry() != applied_) {
            pendingPosition_.reset();
            pendingSize_.reset();
        }
        handle->removeEventFilter(this);  // at most once, whatever the number of showings
        handle->installEventFilter(this);
    } else if (handle && watched == handle && event->type() == QEvent::Expose && !framed_ && handle->isExposed()) {
        Framed();
    }
    return QObject::eventFilter(watched, event);
}
