#include "ui/FontWarmUp.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>
#include <fontconfig/fontconfig.h>
#include <system_error>

namespace {
// The windows' texts are Russian, and a font's fallbacks are looked up per script: the
// common script for the metrics, Cyrillic for the captions.
const char* const kCyrillicSample = "Книга";
}  // namespace

FontWarmUp::FontWarmUp() {
    try {
        thread_ = std::thread([this] {
            try {
                Run();
            } catch (...) {
                // Memory ran out, say: the fonts are then read on their first use instead.
            }
        });
    } catch (const std::system_error&) {
        // No thread to be had: the fonts are read on their first use, as without it.
    }
}

FontWarmUp::~FontWarmUp() { Finish(); }

void FontWarmUp::FillDatabase(std::vector<QFont> fonts) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (answered_) return;
        fonts_ = std::move(fonts);
        fill_ = true;
        answered_ = true;
    }
    asked_.notify_one();
}

void FontWarmUp::Finish() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        answered_ = true;
    }
    asked_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void FontWarmUp::Run() {
    // Fontconfig's own start (its configuration files and font caches), which the font
    // database would otherwise run on the first text; it is safe on any thread.
    FcInit();
    std::unique_lock<std::mutex> lock(mutex_);
    asked_.wait(lock, [this] { return answered_; });
    if (!fill_) return;
    const std::vector<QFont> fonts = std::move(fonts_);
    lock.unlock();
    // The font database and its matches are shared by all threads; a font's metrics here
    // find its family, its substitutes and its fallbacks once for the whole program.
    QFontDatabase::families();
    for (const QFont& font : fonts) {
        const QFontMetrics metrics(font);
        metrics.height();
        metrics.horizontalAdvance(QString::fromUtf8(kCyrillicSample));
    }
}
