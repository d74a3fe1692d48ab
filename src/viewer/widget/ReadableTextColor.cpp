#include "viewer/widget/ReadableTextColor.h"

#include <algorithm>
#include <cmath>

namespace {

// sRGB's linear light of one channel, 0 .. 1.
double LinearChannel(double value) { return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4); }

double RelativeLuminance(const QColor& color) {
    const QColor rgb = color.toRgb();
    return 0.2126 * LinearChannel(rgb.redF()) + 0.7152 * LinearChannel(rgb.greenF()) +
           0.0722 * LinearChannel(rgb.blueF());
}

}  // namespace

double ContrastRatio(const QColor& one, const QColor& other) {
    const double a = RelativeLuminance(one);
    const double b = RelativeLuminance(other);
    // Both lifted by the flare of a screen, so that black on black is 1, not undefined.
    constexpr double kFlare = 0.05;
    return (std::max(a, b) + kFlare) / (std::min(a, b) + kFlare);
}

QColor ReadableTextColor(const QColor& system, const QColor& background) {
    if (ContrastRatio(system, background) >= kReadableContrast) return system;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}
