/*
 * Turns a book's formatting into Qt text layouts, converting lengths from points to pixels at the
 * settings' resolution. CharFormatsOf prepares the character formats once for the book;
 * LayOutParagraph then applies them to one paragraph and places its lines downwards, asking
 * LineLeft and LineWidth for each line's bounds. ParagraphHeight reads the finished layout, so it
 * needs the same paragraph and settings.
 */
#include "ParagraphLayout.h"

#include <algorithm>

namespace {

constexpr qreal kPointsPerInch = 72;
constexpr qreal kTabStopInches = 0.5;
// A line is never laid out narrower, whatever the indents: at least a character fits.
constexpr qreal kMinimumLineWidth = 1;

Qt::Alignment AlignmentOf(ParagraphAlignment alignment) {
    switch (alignment) {
    case ParagraphAlignment::Center: return Qt::AlignHCenter;
    case ParagraphAlignment::Right: return Qt::AlignRight;
    case ParagraphAlignment::Justify: return Qt::AlignJustify;
    case ParagraphAlignment::Left: break;
    }
    return Qt::AlignLeft;
}

// At 96 dots per inch, 36 points become 36 * 96 / 72 = 48 pixels.
qreal Pixels(double points, const LayoutSettings& settings) {
    return points * settings.dotsPerInch / kPointsPerInch;
}

}  // namespace

// The result keeps the order of book.textFormats, so a run's format index serves for both. Unset
// family, size and colour are left out, which lets the layout's font and the painter's pen show
// through.
std::vector<QTextCharFormat> CharFormatsOf(const BookText& book) {
    std::vector<QTextCharFormat> formats;
    formats.reserve(book.textFormats.size());
    for (const TextFormat& text : book.textFormats) {
        QTextCharFormat format;
        if (!text.family.isEmpty())
            format.setFontFamilies({text.family});
        if (text.pointSize > 0)
            format.setFontPointSize(text.pointSize);
        format.setFontWeight(text.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(text.italic);
        format.setFontUnderline(text.underline);
        format.setFontStrikeOut(text.strikeOut);
        if (text.color.isValid())
            format.setForeground(text.color);
        formats.push_back(format);
    }
    return formats;
}

void LayOutParagraph(QTextLayout& layout, const BookText& book, const std::vector<QTextCharFormat>& formats,
                     int index, const LayoutSettings& settings) {
    const Paragraph& paragraph = book.paragraphs[size_t(index)];
    const ParagraphFormat& format = book.paragraphFormats[size_t(paragraph.format)];
    layout.setText(book.text.mid(paragraph.start, paragraph.length));
    layout.setFont(settings.font);
    QTextOption option(AlignmentOf(format.alignment));
    // Breaks inside a word only when the word does not fit on a line by itself.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(settings.dotsPerInch * kTabStopInches);
    layout.setTextOption(option);
    if (paragraph.runCount > 0) {
        QList<QTextLayout::FormatRange> ranges;
        ranges.reserve(paragraph.runCount);
        for (int32_t i = 0; i < paragraph.runCount; ++i) {
            const FormatRun& run = book.runs[size_t(paragraph.firstRun + i)];
            // Runs count from the start of the book, layout ranges from the start of the
            // paragraph: a run at 120 in a paragraph at 100 starts at 20.
            ranges.push_back({run.start - paragraph.start, run.length, formats[size_t(run.format)]});
        }
        layout.setFormats(ranges);
    } else {
        // The layout may have been tried for a piece before, so no formats may be left over from
        // that.
        layout.clearFormats();
    }

    // The space before the paragraph is part of the layout's own coordinates, so the first line's
    // y is not 0 when there is any.
    qreal y = Pixels(format.spaceBefore, settings);
    layout.beginLayout();
    for (bool first = true;; first = false) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width decides how much text the line takes, so it must be set before the height is
        // read and the next line is created.
        line.setLineWidth(LineWidth(book, index, first, settings));
        line.setPosition(QPointF(LineLeft(book, index, first, settings), y));
        y += line.height();
    }
    layout.endLayout();
}

// The first-line indent adds to the left one and may be negative; a sum left of the edge is held
// at 0, as with 18 points and -36.
qreal LineLeft(const BookText& book, int index, bool first, const LayoutSettings& settings) {
    const ParagraphFormat& format = book.paragraphFormats[size_t(book.paragraphs[size_t(index)].format)];
    return std::max<qreal>(Pixels(format.leftIndent, settings) + (first ? Pixels(format.firstLineIndent, settings) : 0), 0);
}

qreal LineWidth(const BookText& book, int index, bool first, const LayoutSettings& settings) {
    const ParagraphFormat& format = book.paragraphFormats[size_t(book.paragraphs[size_t(index)].format)];
    const qreal x = LineLeft(book, index, first, settings);
    // Indents wider than the view would leave nothing or less; the minimum keeps the width
    // positive.
    return std::max(settings.width - x - Pixels(format.rightIndent, settings), kMinimumLineWidth);
}

qreal ParagraphHeight(const QTextLayout& layout, const BookText& book, int index, const LayoutSettings& settings) {
    const ParagraphFormat& format = book.paragraphFormats[size_t(book.paragraphs[size_t(index)].format)];
    if (layout.lineCount() == 0)
        return Pixels(format.spaceBefore + format.spaceAfter, settings);
    const QTextLine last = layout.lineAt(layout.lineCount() - 1);
    // The last line's y already includes the space before the paragraph, so only the space after
    // is added; without lines, both are added above.
    return last.y() + last.height() + Pixels(format.spaceAfter, settings);
}
