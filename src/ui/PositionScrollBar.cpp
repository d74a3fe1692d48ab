#include "ui/PositionScrollBar.h"

#include <QCursor>
#include <QStyle>
#include <QStyleOptionSlider>
#include <stdexcept>

namespace {
constexpr int kWidth = 17;
constexpr int kInitialMax = 10;  // until a book sets the range

// The scroll code of a slider action; nothing for the actions that do not scroll.
bool CodeOfAction(int action, ScrollCode& code) {
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub: code = ScrollCode::LineUp; return true;
        case QAbstractSlider::SliderSingleStepAdd: code = ScrollCode::LineDown; return true;
        case QAbstractSlider::SliderPageStepSub: code = ScrollCode::PageUp; return true;
        case QAbstractSlider::SliderPageStepAdd: code = ScrollCode::PageDown; return true;
        case QAbstractSlider::SliderToMinimum: code = ScrollCode::Top; return true;
        case QAbstractSlider::SliderToMaximum: code = ScrollCode::Bottom; return true;
        case QAbstractSlider::SliderMove: code = ScrollCode::Track; return true;
        default: return false;
    }
}
}  // namespace

PositionScrollBar::PositionScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {
    setRange(0, kInitialMax);
    setSingleStep(1);
    setPageStep(1);  // a page step moves one line, not a screenful
    setFixedWidth(kWidth);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);  // the keys drive the reading position
    // The stock context menu's "scroll here" sets the value without an action, which would
    // move the bar without the viewer; every move has to pass through Scrolled.
    setContextMenuPolicy(Qt::NoContextMenu);

    // actionTriggered comes after the slider worked out and clamped the new position
    // (sliderPosition) and before it takes it as its value: the handler still sees the
    // old position.
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
        ScrollCode code;
        if (CodeOfAction(action, code)) emit Scrolled(code, sliderPosition());
    });
    connect(this, &QAbstractSlider::sliderReleased, this, [this] {
        emit Scrolled(ScrollCode::Position, sliderPosition());
        emit Scrolled(ScrollCode::EndScroll, value());
    });
}

void PositionScrollBar::SetParams(int position, int min, int max) {
    if (max < min || max < 0) throw std::runtime_error("Scrollbar property out of range");
    setRange(min, max);
    setValue(position);  // clamped into the new range
}

void PositionScrollBar::SetPosition(int position) { setValue(position); }

PositionScrollBar::Look PositionScrollBar::CurrentLook() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
            sliderPosition() <= minimum(), sliderPosition() >= maximum()};
}

void PositionScrollBar::sliderChange(SliderChange change) {
    if (change == SliderValueChange && painted_ && CurrentLook() == *painted_) return;
    QScrollBar::sliderChange(change);
}

void PositionScrollBar::paintEvent(QPaintEvent* event) {
    QScrollBar::paintEvent(event);
    painted_ = CurrentLook();
}
