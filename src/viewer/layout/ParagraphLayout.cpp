#include "viewer/layout/ParagraphLayout.h"

#include "viewer/formats/BookPicture.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <algorithm>

namespace {

constexpr qreal kPointsPerInch = 72;
constexpr qreal kTabStopInches = 0.5;
// A line is never laid out narrower, whatever the indents: at least a character fits.
constexpr qreal kMinimumLineWidth = 1;
// The characters given to QTextLayout for laying out one line of a paragraph, at first: as
// many as the line holds of characters this many pixels wide, but at least kMinLineReach;
// twice as many each time that is too few. Shaping them is most of what the line costs.
constexpr qreal kLineReachPixelsPerCharacter = 4;
constexpr int32_t kMinLineReach = 64;
// A paragraph of at most this many characters is laid out whole for a line that the
// line's own text would break otherwise.
constexpr int32_t kWholeParagraphReach = 4096;
// Raised and lowered text is this much smaller than the text around it.
constexpr qreal kScriptScale = 2.0 / 3;
// What QTextLayout is given in place of an inline picture's character: a character that
// breaks like a letter and moves nothing in bidirectional text, widened to the picture's
// width and drawn in no colour (the picture is drawn over it).
constexpr char16_t kPictureStandIn = u'\u2022';

Qt::Alignment AlignmentOf(ParagraphAlignment alignment) {
    switch (alignment) {
        case ParagraphAlignment::Center: return Qt::AlignHCenter;
        case ParagraphAlignment::Right: return Qt::AlignRight;
        case ParagraphAlignment::Justify: return Qt::AlignJustify;
        case ParagraphAlignment::Left: break;
    }
    return Qt::AlignLeft;
}

}  // namespace

qreal Pixels(double points, const LayoutSettings& settings) { return points * settings.dotsPerInch / kPointsPerInch; }

qreal TabStopDistance(const LayoutSettings& settings) { return settings.dotsPerInch * kTabStopInches; }

std::vector<QTextCharFormat> CharFormatsOf(const BookText& book, const QFont& font) {
    const qreal viewerSize = font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
    std::vector<QTextCharFormat> formats;
    formats.reserve(book.textFormats.size());
    for (const TextFormat& text : book.textFormats) {
        QTextCharFormat format;
        if (!text.family.isEmpty()) format.setFontFamilies({text.family});
        if (text.pointSize > 0) format.setFontPointSize(text.pointSize);
        format.setFontWeight(text.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(text.italic);
        format.setFontUnderline(text.underline);
        format.setFontStrikeOut(text.strikeOut);
        if (text.color.isValid()) format.setForeground(text.color);
        const bool relative = text.pointSize <= 0 && text.relativeSize > 0 && text.relativeSize != 1;
        const qreal size = text.pointSize > 0 ? text.pointSize : viewerSize * (relative ? text.relativeSize : 1);
        if (relative) format.setFontPointSize(size);
        if (text.position != TextPosition::Normal) {
            format.setFontPointSize(size * kScriptScale);
            format.setBaselineOffset(text.position == TextPosition::Superscript ? format.superScriptBaseline()
                                                                                : -format.subScriptBaseline());
        }
        formats.push_back(format);
    }
    return formats;
}

namespace {

// The format of an inline picture's stand-in: the font of the run it stands in (so that its
// advance is known) spaced out to the picture's width, in no colour, neither underlined nor
// struck out.
QTextCharFormat PictureFormat(const BookText& book, const std::vector<QTextCharFormat>& formats, int index,
                              const InlinePicture& picture, const LayoutSettings& settings) {
    const Paragraph& paragraph = book.paragraphs[static_cast<size_t>(index)];
    QFont font = settings.font;
    for (int32_t i = 0; i < paragraph.runCount; ++i) {
        const FormatRun& run = book.runs[static_cast<size_t>(paragraph.firstRun + i)];
        if (run.start <= picture.position && picture.position < run.start + run.length)
            font = formats[static_cast<size_t>(run.format)].font().resolve(settings.font);
    }
    QTextCharFormat format;
    format.setFont(font);
    format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    format.setFontLetterSpacing(InlinePictureSize(book, index, picture, settings).width() -
                                QFontMetricsF(font).horizontalAdvance(QChar(kPictureStandIn)));
    format.setForeground(Qt::transparent);
    format.setFontUnderline(false);
    format.setFontStrikeOut(false);
    return format;
}

// Sets layout to the characters from .. to - 1 of paragraph index, in its fonts and formats,
// as they are shaped. A stretch that holds an inline picture is shaped whole, so that the
// pictures' offsets are those of the text.
ShapedText SetUpText(QTextLayout& layout, const BookText& book, const std::vector<QTextCharFormat>& formats, int index,
                     int32_t from, int32_t to, const LayoutSettings& settings) {
    const Paragraph& paragraph = book.paragraphs[static_cast<size_t>(index)];
    const ParagraphFormat& format = book.paragraphFormats[static_cast<size_t>(paragraph.format)];
    const auto runAt = [&](qsizetype at) {
        for (int32_t i = paragraph.runCount - 1; i > 0; --i) {
            const FormatRun& run = book.runs[static_cast<size_t>(paragraph.firstRun + i)];
            if (run.start <= from + at) return run.format;
        }
        return paragraph.runCount > 0 ? book.runs[static_cast<size_t>(paragraph.firstRun)].format : -1;
    };
    const auto [firstPicture, endPicture] = InlinePicturesIn(book, from, to);
    const bool withPictures = firstPicture != endPicture;
    const auto takesNoRoom = [&](qsizetype at) {
        if (withPictures) return false;
        const int run = runAt(at);
        const QFont font = run < 0 ? settings.font : formats[static_cast<size_t>(run)].font().resolve(settings.font);
        return QFontMetricsF(font).horizontalAdvance(book.text[from + at]) == 0;
    };
    QString text = book.text.mid(from, to - from);
    for (const InlinePicture* picture = firstPicture; picture != endPicture; ++picture)
        text[picture->position - from] = QChar(kPictureStandIn);
    ShapedText shaped(text, takesNoRoom);
    layout.setText(shaped.Text());
    layout.setFont(settings.font);
    QTextOption option(AlignmentOf(format.alignment));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(TabStopDistance(settings));
    layout.setTextOption(option);
    QList<QTextLayout::FormatRange> ranges;
    for (int32_t i = 0; i < paragraph.runCount; ++i) {
        const FormatRun& run = book.runs[static_cast<size_t>(paragraph.firstRun + i)];
        const int32_t start = std::max(run.start, from);
        const int32_t end = std::min(run.start + run.length, to);
        if (start > end) continue;
        const int32_t shapedStart = shaped.Shaped(start - from);
        ranges.push_back(
            {shapedStart, shaped.Shaped(end - from) - shapedStart, formats[static_cast<size_t>(run.format)]});
    }
    for (const InlinePicture* picture = firstPicture; picture != endPicture; ++picture)
        ranges.push_back({picture->position - from, 1, PictureFormat(book, formats, index, *picture, settings)});
    if (!ranges.isEmpty())
        layout.setFormats(ranges);
    else
        layout.clearFormats();
    return shaped;
}

// How far a line is moved down from its top so that the tallest picture on it stands on
// its baseline.
qreal PictureRise(const QTextLine& line, const BookText& book, int index, int32_t from,
                  const LayoutSettings& settings) {
    const int32_t start = from + line.textStart();
    const auto [first, end] = InlinePicturesIn(book, start, start + line.textLength());
    qreal tallest = 0;
    for (const InlinePicture* picture = first; picture != end; ++picture)
        tallest = std::max<qreal>(tallest, InlinePictureSize(book, index, *picture, settings).height());
    return std::max<qreal>(tallest - line.ascent(), 0);
}

}  // namespace

ShapedText LayOutParagraph(QTextLayout& layout, const BookText& book, const std::vector<QTextCharFormat>& formats,
                           int index, const LayoutSettings& settings) {
    const Paragraph& paragraph = book.paragraphs[static_cast<size_t>(index)];
    const ParagraphFormat& format = book.paragraphFormats[static_cast<size_t>(paragraph.format)];
    ShapedText shaped =
        SetUpText(layout, book, formats, index, paragraph.start, paragraph.start + paragraph.length, settings);
    qreal y = Pixels(format.spaceBefore, settings);
    layout.beginLayout();
    for (bool first = true;; first = false) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(LineWidth(book, index, first, settings));
        const qreal rise = PictureRise(line, book, index, paragraph.start, settings);
        line.setPosition(QPointF(LineLeft(book, index, first, settings), y + rise));
        y += rise + line.height();
    }
    layout.endLayout();
    return shaped;
}

bool LayOutLines(QTextLayout& layout, const BookText& book, const std::vector<QTextCharFormat>& formats, int index,
                 const std::vector<int32_t>& bounds, int32_t contextEnd, bool firstOfParagraph,
                 const LayoutSettings& settings) {
    const ParagraphFormat& format =
        book.paragraphFormats[static_cast<size_t>(book.paragraphs[static_cast<size_t>(index)].format)];
    const int32_t from = bounds.front();
    const ShapedText shaped = SetUpText(layout, book, formats, index, from, contextEnd, settings);
    qreal y = firstOfParagraph ? Pixels(format.spaceBefore, settings) : 0;
    bool same = true;
    layout.beginLayout();
    for (size_t i = 0; i + 1 < bounds.size(); ++i) {
        const bool first = firstOfParagraph && i == 0;
        QTextLine line = layout.createLine();
        if (!line.isValid()) return layout.endLayout(), false;
        line.setLineWidth(LineWidth(book, index, first, settings));
        const qreal rise = PictureRise(line, book, index, from, settings);
        line.setPosition(QPointF(LineLeft(book, index, first, settings), y + rise));
        y += rise + line.height();
        same = same && shaped.Whole(line.textStart()) == bounds[i] - from &&
               shaped.Whole(line.textStart() + line.textLength()) == bounds[i + 1] - from;
    }
    layout.endLayout();
    return same;
}

int LineLengthFrom(QTextLayout& layout, const BookText& book, const std::vector<QTextCharFormat>& formats, int index,
                   int32_t from, const LayoutSettings& settings) {
    const Paragraph& paragraph = book.paragraphs[static_cast<size_t>(index)];
    const int32_t start = paragraph.start + from;
    const int32_t end = paragraph.start + paragraph.length;
    // QTextLayout starts no number at its text's first character: there a digit and a full
    // stop, comma, colon, semicolon or slash may end a line ("3,|14дец") that the whole
    // paragraph keeps whole. Such a line is found in the whole paragraph, if that is short.
    if (from > 0 && end - start > 2 && paragraph.length <= kWholeParagraphReach && book.text[start].isDigit() &&
        QStringView(u".,:;/").contains(book.text[start + 1])) {
        const ShapedText shaped = LayOutParagraph(layout, book, formats, index, settings);
        for (int line = 0; line < layout.lineCount(); ++line) {
            if (shaped.Whole(layout.lineAt(line).textStart()) != from) continue;
            const QTextLine found = layout.lineAt(line);
            return std::max(shaped.Whole(found.textStart() + found.textLength()) - from, 1);
        }
    }
    const qreal width = LineWidth(book, index, from == 0, settings);
    for (int32_t reach = std::max(static_cast<int32_t>(width / kLineReachPixelsPerCharacter), kMinLineReach);;
         reach *= 2) {
        const int32_t to = static_cast<int32_t>(std::min<int64_t>(end, int64_t{start} + reach));
        const ShapedText shaped = SetUpText(layout, book, formats, index, start, to, settings);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(width);
        layout.endLayout();
        // A line that ends before the text given ends where it ends in the whole paragraph:
        // what was cut off behind it could only have been too wide for it.
        const int32_t length = shaped.Whole(line.textLength());
        if (to == end || start + length < to) return std::max(length, 1);
    }
}

namespace {

// Nested blocks' indents on both sides of a line together take at most this share of the
// width; beyond it both are scaled down alike.
constexpr qreal kMaxNestedIndentShare = 0.5;

struct LineIndents {
    qreal left;
    qreal right;
};

const ParagraphFormat& FormatOf(const BookText& book, int index) {
    return book.paragraphFormats[static_cast<size_t>(book.paragraphs[static_cast<size_t>(index)].format)];
}

LineIndents IndentsOf(const ParagraphFormat& format, bool first, const LayoutSettings& settings) {
    LineIndents indents{
        std::max<qreal>(Pixels(format.leftIndent, settings) + (first ? Pixels(format.firstLineIndent, settings) : 0),
                        0),
        Pixels(format.rightIndent, settings)};
    const qreal most = settings.width * kMaxNestedIndentShare;
    const qreal both = indents.left + indents.right;
    if (format.nestedIndents && both > most) {
        indents.left *= most / both;
        indents.right *= most / both;
    }
    return indents;
}

}  // namespace

qreal LineLeft(const BookText& book, int index, bool first, const LayoutSettings& settings) {
    return IndentsOf(FormatOf(book, index), first, settings).left;
}

qreal LineWidth(const ParagraphFormat& format, bool first, const LayoutSettings& settings) {
    const LineIndents indents = IndentsOf(format, first, settings);
    return std::max(settings.width - indents.left - indents.right, kMinimumLineWidth);
}

qreal LineWidth(const BookText& book, int index, bool first, const LayoutSettings& settings) {
    return LineWidth(FormatOf(book, index), first, settings);
}

QSize InlinePictureSize(const BookText& book, int index, const InlinePicture& picture, const LayoutSettings& settings) {
    const qreal width = std::min(LineWidth(book, index, true, settings), LineWidth(book, index, false, settings));
    return ShownPictureSize(book.pictures[static_cast<size_t>(picture.picture)].size, width);
}

qreal LineTop(const QTextLayout& layout, int line, const BookText& book, int index, bool firstOfParagraph,
              const LayoutSettings& settings) {
    // A line past the layout's own (its lines counted otherwise than it breaks them) stands
    // below its last line.
    if (line > 0 && layout.lineCount() > 0) {
        const QTextLine above = layout.lineAt(std::min(line, layout.lineCount()) - 1);
        return above.y() + above.height();
    }
    const ParagraphFormat& format =
        book.paragraphFormats[static_cast<size_t>(book.paragraphs[static_cast<size_t>(index)].format)];
    return firstOfParagraph ? Pixels(format.spaceBefore, settings) : 0;
}

qreal LinesHeight(const QTextLayout& layout, const BookText& book, int index, bool endsParagraph,
                  const LayoutSettings& settings) {
    if (endsParagraph || layout.lineCount() == 0) return ParagraphHeight(layout, book, index, settings);
    const QTextLine last = layout.lineAt(layout.lineCount() - 1);
    return last.y() + last.height();
}

qreal ParagraphHeight(const QTextLayout& layout, const BookText& book, int index, const LayoutSettings& settings) {
    const ParagraphFormat& format =
        book.paragraphFormats[static_cast<size_t>(book.paragraphs[static_cast<size_t>(index)].format)];
    if (layout.lineCount() == 0) return Pixels(format.spaceBefore + format.spaceAfter, settings);
    const QTextLine last = layout.lineAt(layout.lineCount() - 1);
    return last.y() + last.height() + Pixels(format.spaceAfter, settings);
}
