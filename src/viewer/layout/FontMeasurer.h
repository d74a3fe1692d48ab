#pragma once
// What one thread measures of one font, in QTextLayout's units (1/64 pixel). Qt keeps font
// engines per thread: a measurer made for another thread holds a font of its own, shared
// with no other, so that the thread that measures with it finds its own engines, makes
// them on its first measure and keeps them.

#include <QFont>
#include <QFontMetricsF>
#include <QStringView>

// QTextLayout measures in fixed point with 6 fractional bits.
constexpr int kFixedUnitsPerPixel = 64;

// Pixels in fixed point as QTextLine::setLineWidth converts them: truncated towards zero.
inline int ToFixed(qreal pixels) { return static_cast<int>(pixels * kFixedUnitsPerPixel); }

class FontMeasurer {
public:
    // Shares font with its other copies: for the thread that uses them.
    explicit FontMeasurer(const QFont& font);
    // For another thread than the one that uses font.
    static FontMeasurer ForAnotherThread(const QFont& font);

    const QFont& Font() const { return font_; }
    // The advance of text shaped as one.
    int Width(QStringView text) const;
    // How far the glyph of c reaches past its advance; 0 when it does not.
    int Overhang(QChar c) const;
    // Whether a and b shaped together make one glyph (a ligature).
    bool MakeOneGlyph(QChar a, QChar b) const;
    // The width of text laid out as one line: its advance and the overhang of its last glyph.
    int LineWidth(const QString& text) const;

private:
    QFont font_;
    QFontMetricsF metrics_;
};
