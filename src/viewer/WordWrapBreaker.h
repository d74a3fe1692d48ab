#pragma once
// Line breaking of a paragraph in one font exactly where QTextLayout breaks it with word
// wrap, without shaping the paragraph: each distinct word is measured once and the lines
// are filled word by word in QTextLayout's units (1/64 pixel). It takes on only text whose
// break opportunities it knows for sure (spaces; letters, digits and common punctuation;
// a hyphen between letters; a dash standing alone) and declines a paragraph when a line
// ends too close to its width to be sure, or a word alone does not fit; the caller then
// lays that paragraph out with QTextLayout.

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QStringView>
#include <cstdint>
#include <vector>

// The widths of words in one font, each measured once. Not shared between threads.
class WordWidths {
public:
    explicit WordWidths(const QFont& font);

    const QFont& Font() const { return font_; }
    // The advance of word shaped on its own, in 1/64 pixel.
    int Width(QStringView word);
    // How far the glyph of c reaches past its advance (0 when it does not), in 1/64 pixel.
    int Overhang(QChar c);
    // Whether a and b side by side are as wide as each alone (no kerning between them).
    bool JoinsWithoutKerning(QChar a, QChar b);
    int SpaceWidth() const { return spaceWidth_; }

private:
    QFont font_;
    QFontMetricsF metrics_;
    int spaceWidth_;
    QHash<QStringView, int> words_;  // views into the text being broken
    QHash<char16_t, int> overhangs_;
    QHash<uint32_t, bool> joins_;
};

// Appends the starts of the lines of text (offsets into text, the first 0) as QTextLayout
// with WrapAtWordBoundaryOrAnywhere would break it, the first line firstWidth wide and the
// others otherWidth. False, with nothing appended, when it cannot be sure.
bool BreakIntoLines(QStringView text, WordWidths& widths, qreal firstWidth, qreal otherWidth,
                    std::vector<int32_t>& starts);
