#include "ui/ViewerFontWarmUp.h"

#include "viewer/layout/FontMeasurer.h"

#include <QStringView>
#include <algorithm>
#include <iterator>

namespace {

// The characters a Russian book mostly holds: the Cyrillic and Latin letters, digits,
// blanks and punctuation.
constexpr char16_t kSample[] =
    u"абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
    u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
    u" \u00A0.,:;!?\u2026-\u2013\u2014\u00AB\u00BB\u201E\u201C\u201D\"'()[]*/№";
constexpr qsizetype kSampleLength = std::size(kSample) - 1;
// Characters of one font a step: about half a millisecond with a new engine.
constexpr qsizetype kCharactersPerStep = 24;

}  // namespace

ViewerFontWarmUp::ViewerFontWarmUp(QObject* parent) : QObject(parent) {
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &ViewerFontWarmUp::Step);
}

void ViewerFontWarmUp::Start(std::vector<QFont> fonts) {
    fonts_ = std::move(fonts);
    font_ = 0;
    next_ = 0;
    if (!fonts_.empty()) timer_.start();
}

void ViewerFontWarmUp::Step() {
    const QStringView characters =
        QStringView(kSample).sliced(next_, std::min(kCharactersPerStep, kSampleLength - next_));
    const QFont& font = fonts_[font_];
    // As the line breaking measures each character: its advance and its overhang.
    const FontMeasurer measurer(font);
    for (const QChar c : characters) {
        measurer.Width(QStringView(&c, 1));
        measurer.Overhang(c);
    }
    next_ += characters.size();
    if (next_ < kSampleLength) return;
    next_ = 0;
    if (++font_ < fonts_.size()) return;
    timer_.stop();
}
