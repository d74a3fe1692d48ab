/*
 * Measures text in one font, by plain metrics where an advance or a bearing is enough and by a
 * one-line QTextLayout where the shaped glyphs or the laid-out width matter.
 */
#include "viewer/layout/FontMeasurer.h"

#include <QGlyphRun>
#include <QTextLayout>
#include <algorithm>

FontMeasurer::FontMeasurer(const QFont& font) : font_(font), metrics_(font_) {}

FontMeasurer FontMeasurer::ForAnotherThread(const QFont& font) {
    // A setting changed makes the copy a font of its own; set back, it is the same font.
    QFont own(font);
    const QFont::StyleStrategy strategy = font.styleStrategy();
    // Exclusive or flips the bit whichever way it stood, so the value surely differs from the
    // font's own.
    own.setStyleStrategy(static_cast<QFont::StyleStrategy>(strategy ^ QFont::PreferDefault));
    own.setStyleStrategy(strategy);
    return FontMeasurer(own);
}

int FontMeasurer::Width(QStringView text) const {
    return qRound(metrics_.horizontalAdvance(text.toString()) * kFixedUnitsPerPixel);
}

// A negative right bearing means that the glyph reaches out: -1.5 pixels give 96 units, while 0 or
// more gives 0.
int FontMeasurer::Overhang(QChar c) const { return std::max(-ToFixed(metrics_.rightBearing(c)), 0); }

bool FontMeasurer::MakeOneGlyph(QChar a, QChar b) const {
    const QChar pair[] = {a, b};
    QTextLayout layout(QString(pair, 2), font_);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    qsizetype glyphs = 0;
    for (const QGlyphRun& run : layout.glyphRuns()) glyphs += run.glyphIndexes().size();
    return glyphs < 2;
}

int FontMeasurer::LineWidth(const QString& text) const {
    QTextLayout layout(text, font_);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return qRound(line.naturalTextWidth() * kFixedUnitsPerPixel);
}
