#pragma once
// Line breaking of a paragraph in one font exactly where QTextLayout breaks it with word
// wrap, without shaping the paragraph: each distinct word is measured once and the lines
// are filled word by word in QTextLayout's units (1/64 pixel). It takes on only text whose
// break opportunities it knows for sure (spaces; letters, digits and common punctuation;
// a hyphen between letters; a dash standing alone) and stops at a line that ends too
// close to its width to be sure, or holds anything else, or a word that fits no line;
// the caller then has QTextLayout break that line and goes on behind it.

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

// Appends the starts of the lines of text (offsets into text) from the line that starts
// at from on, as QTextLayout with WrapAtWordBoundaryOrAnywhere breaks them, the first line
// of the text firstWidth wide and the others otherWidth, for as long as it can be sure.
// Returns text.size() when it got to the end, else the start of the line it could not be
// sure of (not appended).
qsizetype BreakIntoLines(QStringView text, qsizetype from, WordWidths& widths, qreal firstWidth, qreal otherWidth,
                         std::vector<int32_t>& starts);
