#pragma once
// The viewer's fonts made ready on the window's thread while the window waits for its
// first book: Qt keeps font engines and their glyphs per thread, so the first book's line
// breaking would otherwise make them on its way (a few milliseconds). Each character a
// Russian book mostly holds is measured once as the line breaking measures it, a few
// characters of one font a step from the event loop, so that whatever comes meanwhile (a
// key, a paint, a book to open) waits for one step at most. Nothing shown changes.

#include <QFont>
#include <QObject>
#include <QTimer>
#include <vector>

class ViewerFontWarmUp : public QObject {
public:
    explicit ViewerFontWarmUp(QObject* parent = nullptr);

    // Starts making fonts ready (again from the start, when it was under way).
    void Start(std::vector<QFont> fonts);
    // Whether every font has been made ready.
    bool Finished() const { return !timer_.isActive(); }
    const std::vector<QFont>& Fonts() const { return fonts_; }

private:
    void Step();

    QTimer timer_;
    std::vector<QFont> fonts_;  // kept, so that Qt keeps their engines
    size_t font_ = 0;           // the one being made ready
    qsizetype next_ = 0;        // its next character in the sample
};
