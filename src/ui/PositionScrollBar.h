#pragma once
// The position scroll bar ScView: vertical, page size 0, line and page step 1. When the
// user scrolls, Scrolled(code, newPosition) is emitted while Position() still holds the
// old position; the new one is taken after the handlers returned. Setting the position or
// the range from the program emits nothing.

#include <QScrollBar>
#include <optional>

// What the user did, as the handler is told.
enum class ScrollCode { LineUp, LineDown, PageUp, PageDown, Position, Track, Top, Bottom, EndScroll };

class PositionScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit PositionScrollBar(QWidget* parent = nullptr);

    // Takes the range and the position clamped into it. A maximum below the minimum or
    // below 0 is refused: throws std::runtime_error("Scrollbar property out of range").
    void SetParams(int position, int min, int max);
    int Position() const { return value(); }
    // Clamped into the current range; runs no handler.
    void SetPosition(int position);

signals:
    void Scrolled(ScrollCode code, int newPosition);

protected:
    // A change of position repaints the bar only when it changes what the bar shows: on a
    // long book a line step moves the handle by less than a pixel.
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // What a painting of the bar shows that the position decides: where the handle is, and
    // whether it is at an end (some styles, KDE's among them, draw that end's arrow disabled).
    struct Look {
        QRect handle;
        bool atMinimum = false;
        bool atMaximum = false;
        bool operator==(const Look& other) const {
            return handle == other.handle && atMinimum == other.atMinimum && atMaximum == other.atMaximum;
        }
    };
    Look CurrentLook() const;

    std::optional<Look> painted_;  // what the last painting showed
};
