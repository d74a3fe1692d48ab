#pragma once
// How one paragraph of a book is laid out: QTextLayout with word wrap (words too long for
// the width are broken anywhere), the paragraph's indents and alignment, tab stops every
// half inch, inline pictures as wide characters on lines as tall as the tallest of them.
// Line breaking and painting both go through here, so that the lines painted are the lines
// counted. Paragraphs are laid out independently of each other.

#include "viewer/formats/BookText.h"
#include "viewer/layout/ShapedText.h"

#include <QFont>
#include <QTextCharFormat>
#include <QTextLayout>
#include <vector>

struct LayoutSettings {
    QFont font;              // the viewer's font, for text without a font of its own
    qreal width = 0;         // the width available to the text, in pixels
    qreal dotsPerInch = 96;  // to turn points of indents into pixels
};

// The character formats of a book's runs at the viewer's font (merged into it at layout
// time): sizes relative to it, and raised or lowered text smaller and off the baseline, as
// a point size of its own so that its words are measured in the font they are shown in.
std::vector<QTextCharFormat> CharFormatsOf(const BookText& book, const QFont& font);

// Lays paragraph index of book out into layout: lines at their positions (y from 0 at the
// top of the paragraph, after its space before). The layout's text is the paragraph as
// shaped; its offsets are the paragraph's through the text returned.
ShapedText LayOutParagraph(QTextLayout& layout, const BookText& book, const std::vector<QTextCharFormat>& formats,
                           int index, const LayoutSettings& settings);
// Lays out only some lines of paragraph index, those that bounds give (the start of each
// line and the end of the last), from y 0 (or the space before when the first of them is
// the paragraph's first); the text up to contextEnd is shaped with them but not laid
// out. False when QTextLayout did not break them where bounds say.
bool LayOutLines(QTextLayout& layout, const BookText& book, const std::vector<QTextCharFormat>& formats, int index,
                 const std::vector<int32_t>& bounds, int32_t contextEnd, bool firstOfParagraph,
                 const LayoutSettings& settings);
// How many characters the line of paragraph index that starts at from (an offset in the
// paragraph where a line starts; 0: the first line) holds as QTextLayout breaks it,
// laying out only that line.
int LineLengthFrom(QTextLayout& layout, const BookText& book, const std::vector<QTextCharFormat>& formats, int index,
                   int32_t from, const LayoutSettings& settings);
// The size an inline picture of paragraph index is shown at: its own, or scaled down to
// fit the paragraph's narrowest line.
QSize InlinePictureSize(const BookText& book, int index, const InlinePicture& picture, const LayoutSettings& settings);
// The top of a laid-out line of paragraph index: above a picture on it that reaches higher
// than the text (the line itself is moved down to stand the picture on its baseline).
// firstOfParagraph: the layout's first line is the paragraph's.
qreal LineTop(const QTextLayout& layout, int line, const BookText& book, int index, bool firstOfParagraph,
              const LayoutSettings& settings);
// The height of the lines laid out, with the paragraph's space after when they end it.
qreal LinesHeight(const QTextLayout& layout, const BookText& book, int index, bool endsParagraph,
                  const LayoutSettings& settings);
// A length in points in the settings' pixels.
qreal Pixels(double points, const LayoutSettings& settings);
// The distance between tab stops, in pixels.
qreal TabStopDistance(const LayoutSettings& settings);
// Where a line of paragraph index starts and how wide it is laid out (the first line has
// its own indent).
qreal LineLeft(const BookText& book, int index, bool first, const LayoutSettings& settings);
qreal LineWidth(const BookText& book, int index, bool first, const LayoutSettings& settings);
// The same for a paragraph of format.
qreal LineWidth(const ParagraphFormat& format, bool first, const LayoutSettings& settings);
// The height of a laid-out paragraph, its spacing included.
qreal ParagraphHeight(const QTextLayout& layout, const BookText& book, int index, const LayoutSettings& settings);
