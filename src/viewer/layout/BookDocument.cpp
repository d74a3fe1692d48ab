/*
 * Lays a book out and paints it in pieces, so that a paint costs what is visible rather than the
 * length of a paragraph. LayOut breaks the text into lines and drops what was cached for the old
 * ones; before it has run there are no lines and Paint draws nothing. Paint walks down from the
 * top line's piece, gathers layouts and positions, and draws once the walk has settled. Layouts
 * and images move from the last paint's maps into new ones, and what a paint does not take over is
 * released. A change of wholeAfterAll_ tells Paint and Distance to measure again.
 */
#include "viewer/layout/BookDocument.h"

#include "viewer/formats/BookPicture.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// A left-aligned paragraph longer than this is painted in pieces of kPieceLines lines.
constexpr int32_t kPiecedParagraphCharacters = 16384;
constexpr int kPieceLines = 32;

// Whether the text holds anything that bidirectional ordering could move: lines laid out
// apart are ordered as in the whole paragraph only without it.
bool MayHoldRightToLeft(QStringView text) {
    for (const QChar c : text) {
        // A surrogate is half of a character, so its direction says nothing; the text then counts
        // as possibly right-to-left and is merely painted whole.
        if (c.isSurrogate()) return true;
        switch (c.direction()) {
            case QChar::DirR:
            case QChar::DirAL:
            case QChar::DirAN:
            case QChar::DirRLE:
            case QChar::DirRLO:
            case QChar::DirRLI: return true;
            default: break;
        }
    }
    return false;
}

// The part of the marked text that a piece laid out from offset from holds, in the piece's
// own positions.
QList<QTextLayout::FormatRange> MarkedIn(const TextMarking& marking, int32_t from, const QTextLayout& layout) {
    // Both ends are clamped to the piece and then made relative to it. With 50 characters marked
    // from offset 100 and a piece of 200 characters from 120, start is 120 and end 150, which
    // marks positions 0 to 29.
    const int32_t start = std::max(marking.range.start, from);
    const int32_t end =
        std::min(marking.range.start + marking.range.length, from + static_cast<int32_t>(layout.text().size()));
    if (marking.range.IsEmpty() || start >= end) return {};
    QTextLayout::FormatRange range;
    range.start = start - from;
    range.length = end - start;
    range.format.setBackground(marking.background);
    range.format.setForeground(marking.foreground);
    return {range};
}

}  // namespace

// Decided once for the book: a paragraph of 16384 characters or fewer is painted whole.
// PieceLayout may clear a flag later; a new LayOut does not set it again.
BookDocument::BookDocument(BookText text) : text_(std::move(text)) {
    pieced_.reserve(text_.paragraphs.size());
    for (const Paragraph& paragraph : text_.paragraphs)
        pieced_.push_back(paragraph.length > kPiecedParagraphCharacters &&
                          text_.paragraphFormats[static_cast<size_t>(paragraph.format)].alignment ==
                              ParagraphAlignment::Left &&
                          !MayHoldRightToLeft(QStringView(text_.text).sliced(paragraph.start, paragraph.length)));
}

void BookDocument::LayOut(const LayoutSettings& settings) {
    // Built aside: when memory runs out on the way, the book keeps its lines and settings.
    std::vector<QTextCharFormat> formats = CharFormatsOf(text_, settings.font);
    DisplayLines lines(text_, formats, settings);
    // Settings, formats and lines change together, since painting checks its own line breaks
    // against the stored line starts.
    settings_ = settings;
    formats_ = std::move(formats);
    lines_ = std::move(lines);
    // Both caches belong to the old layout: line numbers, the keys of the layouts, now stand for
    // other text, and pictures may be shown at other sizes.
    paintLayouts_.clear();
    paintImages_.clear();
}

BookDocument::Piece BookDocument::PieceOf(int line) const {
    const int paragraph = lines_.ParagraphOf(line);
    const int first = lines_.FirstLineOf(paragraph);
    const int end = paragraph + 1 < static_cast<int>(text_.paragraphs.size()) ? lines_.FirstLineOf(paragraph + 1)
                                                                              : lines_.TotalCount();
    if (!pieced_[static_cast<size_t>(paragraph)]) return {paragraph, first, end - first, true};
    const int pieceFirst = first + (line - first) / kPieceLines * kPieceLines;
    const int count = std::min(kPieceLines, end - pieceFirst);
    return {paragraph, pieceFirst, count, pieceFirst + count == end};
}

void BookDocument::Paint(QPainter& painter, int topLine, const QRect& area, const QRect& clip, qreal left,
                         const TextMarking& marking) {
    Layouts used;
    struct Shown {
        int paragraph;
        int firstLine;
        const QTextLayout* layout;  // nullptr for a picture
        qreal y;                    // the piece's top
    };
    std::vector<Shown> shown;
    if (topLine >= 0 && topLine < lines_.TotalCount()) {
        // Gathered again when a paragraph turned out to be painted whole after all.
        for (int before = -1; before != wholeAfterAll_;) {
            before = wholeAfterAll_;
            shown.clear();
            Piece piece = PieceOf(topLine);
            // The piece starts above the area by the height that precedes topLine in it, which
            // puts topLine itself at the area's top.
            qreal y = area.top() - LineTopIn(piece, topLine, used);
            for (;;) {
                // This may turn piece into the whole paragraph, so it runs before the piece's
                // lines are stored or its end is computed. The pointers hold while used grows, as
                // each layout has its own unique_ptr; when such a change erases some, the loop
                // gathers all of them again.
                const QTextLayout* layout = IsPicture(piece.paragraph) ? nullptr : &PieceLayout(piece, used);
                shown.push_back({piece.paragraph, piece.firstLine, layout, y});
                y += PieceHeight(piece, used);
                const int next = piece.firstLine + piece.lineCount;
                // QRect's bottom() is the last row inside it, so a piece that would start at
                // bottom() + 1 is no longer seen.
                if (next >= lines_.TotalCount() || y >= area.bottom() + 1) break;
                piece = PieceOf(next);
            }
        }
    }
    const QRectF drawn(area & clip);
    Images images;
    for (const Shown& piece : shown) {
        const QPointF origin(left, piece.y);
        if (!piece.layout) {
            const Paragraph& paragraph = text_.paragraphs[static_cast<size_t>(piece.paragraph)];
            DrawPicture(painter, paragraph.start, paragraph.picture, PictureRect(piece.paragraph).translated(origin),
                        drawn, images);
            continue;
        }
        const int32_t from = lines_.LineStart(piece.firstLine);
        piece.layout->draw(&painter, origin, MarkedIn(marking, from, *piece.layout), drawn);
        DrawInlinePictures(painter, piece.paragraph, from, *piece.layout, origin, drawn, images);
    }
    // Replaced last, because PieceLayout and DrawPicture take what they can reuse out of the old
    // maps.
    paintLayouts_ = std::move(used);
    paintImages_ = std::move(images);
}

QRectF BookDocument::PictureRect(int paragraph) const {
    const Paragraph& picture = text_.paragraphs[static_cast<size_t>(paragraph)];
    const ParagraphFormat& format = text_.paragraphFormats[static_cast<size_t>(picture.format)];
    const qreal width = LineWidth(text_, paragraph, true, settings_);
    const QSize shown = ShownPictureSize(text_.pictures[static_cast<size_t>(picture.picture)].size, width);
    qreal x = LineLeft(text_, paragraph, true, settings_);
    if (format.alignment == ParagraphAlignment::Center)
        x += (width - shown.width()) / 2;
    else if (format.alignment == ParagraphAlignment::Right)
        x += width - shown.width();
    // The floor keeps the picture on a whole pixel horizontally: 301 pixels centred in a line of
    // 600 that starts at 20 give 169.5, which becomes 169.
    return QRectF(QPointF(std::floor(x), Pixels(format.spaceBefore, settings_)), shown);
}

void BookDocument::DrawInlinePictures(QPainter& painter, int paragraph, int32_t from, const QTextLayout& layout,
                                      const QPointF& origin, const QRectF& clip, Images& used) {
    if (layout.lineCount() == 0) return;
    const QTextLine last = layout.lineAt(layout.lineCount() - 1);
    // The end comes from the last line, not from the layout's text, which may go on with context
    // behind it. Layout positions serve as text offsets here because SetUpText shapes a stretch
    // with pictures whole.
    const auto [first, end] = InlinePicturesIn(text_, from, from + last.textStart() + last.textLength());
    for (const InlinePicture* picture = first; picture != end; ++picture) {
        const QTextLine line = layout.lineForTextPosition(picture->position - from);
        if (!line.isValid()) continue;
        const QSize size = InlinePictureSize(text_, paragraph, *picture, settings_);
        // Its bottom on the line's baseline.
        const QPointF topLeft(line.cursorToX(picture->position - from), line.y() + line.ascent() - size.height());
        DrawPicture(painter, picture->position, picture->picture, QRectF(topLeft + origin, size), clip, used);
    }
}

void BookDocument::DrawPicture(QPainter& painter, int32_t position, int32_t picture, const QRectF& rect,
                               const QRectF& clip, Images& used) {
    const QSize size = rect.size().toSize();
    const bool drawn = rect.intersects(clip);
    // A picture on the page keeps its decoded image also through a paint that leaves it out
    // (a line step repaints only a strip), so that it is not decoded again for the next.
    const auto painted = paintImages_.find(position);
    const bool decoded = painted != paintImages_.end() && painted->second.size == size;
    // A picture not yet reached stays out of used and is decoded by the first paint that shows it,
    // or shows it at a new size.
    if (!decoded && !drawn) return;
    // A failed decoding is kept too, as a null image with its size, so that the following paints
    // do not try again.
    ShownImage& shown = used[position];
    if (decoded)
        shown = std::move(painted->second);
    else
        shown = {size, DecodePicture(text_.pictures[static_cast<size_t>(picture)], size)};
    if (drawn && !shown.image.isNull()) painter.drawImage(rect.topLeft(), shown.image);
}

// Looks in used, then in the last paint's layouts, and makes a layout only when both lack it.
// LineTop and Distance pass paintLayouts_ itself as used, so what they measure is there for the
// next paint.
const QTextLayout& BookDocument::PieceLayout(Piece& piece, Layouts& used) {
    if (const auto done = used.find(piece.firstLine); done != used.end() && done->second) return *done->second;
    auto layout = std::make_unique<QTextLayout>();
    if (const auto cached = paintLayouts_.find(piece.firstLine); cached != paintLayouts_.end() && cached->second) {
        layout = std::move(cached->second);
    } else {
        // Keeps the shaped glyphs with the layout, so that drawing it again need not shape the
        // text anew.
        layout->setCacheEnabled(true);
        if (pieced_[static_cast<size_t>(piece.paragraph)] && !LayOutPiece(piece, *layout)) {
            // Cleared before PieceOf is asked again, which then answers with the whole paragraph.
            // The count makes the loops in Paint and Distance start over, as tops and heights
            // taken from pieces may no longer hold.
            pieced_[static_cast<size_t>(piece.paragraph)] = false;
            ++wholeAfterAll_;
            const int first = lines_.FirstLineOf(piece.paragraph);
            const int end = piece.paragraph + 1 < static_cast<int>(text_.paragraphs.size())
                                ? lines_.FirstLineOf(piece.paragraph + 1)
                                : lines_.TotalCount();
            // Lines first to end - 1 may have layouts of pieces. The one at first would otherwise
            // pass for the whole paragraph's, which has the same key.
            for (Layouts* layouts : {&used, &paintLayouts_})
                layouts->erase(layouts->lower_bound(first), layouts->lower_bound(end));
            piece = PieceOf(first);
        }
        // Also reached by a paragraph that has just lost its pieces; the same QTextLayout is then
        // laid out a second time.
        if (!pieced_[static_cast<size_t>(piece.paragraph)])
            LayOutParagraph(*layout, text_, formats_, piece.paragraph, settings_);
    }
    // The key is read only here, after piece may have changed its first line.
    auto& slot = used[piece.firstLine];
    slot = std::move(layout);
    return *slot;
}

bool BookDocument::LayOutPiece(const Piece& piece, QTextLayout& layout) const {
    // The lines' bounds, and the next line's text as context for the shaping.
    std::vector<int32_t> bounds;
    for (int line = piece.firstLine; line < piece.firstLine + piece.lineCount; ++line)
        bounds.push_back(lines_.LineStart(line));
    const int last = piece.firstLine + piece.lineCount - 1;
    // The end of the last line closes the list: 32 lines make 33 bounds.
    bounds.push_back(lines_.LineEnd(text_, last));
    // A piece that ends its paragraph takes no context, because line last + 1 would belong to the
    // next paragraph or not exist.
    const int32_t contextEnd = piece.endsParagraph ? bounds.back() : lines_.LineEnd(text_, last + 1);
    return LayOutLines(layout, text_, formats_, piece.paragraph, bounds, contextEnd,
                       piece.firstLine == lines_.FirstLineOf(piece.paragraph), settings_);
}

qreal BookDocument::PieceHeight(Piece& piece, Layouts& used) {
    if (IsPicture(piece.paragraph)) {
        const ParagraphFormat& format =
            text_.paragraphFormats[static_cast<size_t>(text_.paragraphs[static_cast<size_t>(piece.paragraph)].format)];
        // The rectangle's bottom already includes the space before the picture.
        return PictureRect(piece.paragraph).bottom() + Pixels(format.spaceAfter, settings_);
    }
    // Comes before endsParagraph is read: a piece that became the whole paragraph now also counts
    // the space after it.
    const QTextLayout& layout = PieceLayout(piece, used);
    return LinesHeight(layout, text_, piece.paragraph, piece.endsParagraph, settings_);
}

qreal BookDocument::LineTop(int line) {
    Piece piece = PieceOf(line);
    return LineTopIn(piece, line, paintLayouts_);
}

qreal BookDocument::LineTopIn(Piece& piece, int line, Layouts& used) {
    if (IsPicture(piece.paragraph)) return PictureRect(piece.paragraph).top();
    const QTextLayout& layout = PieceLayout(piece, used);
    return ::LineTop(layout, line - piece.firstLine, text_, piece.paragraph,
                     piece.firstLine == lines_.FirstLineOf(piece.paragraph), settings_);
}

qreal BookDocument::Distance(int from, int to) {
    if (from > to) return -Distance(to, from);
    qreal distance = 0;
    // Measuring can itself turn a paragraph whole, and the sum would then mix two divisions. The
    // loop ends because each such change clears a flag that is not set again.
    for (int before = -1; before != wholeAfterAll_;) {
        before = wholeAfterAll_;
        distance = LineTop(to) - LineTop(from);
        // The heights of the pieces from the one of from up to, but without, the one of to bridge
        // the two tops. With from 40 pixels down a piece 640 high and to 100 down the next, the
        // distance is 100 - 40 + 640 = 700.
        const int toFirst = PieceOf(to).firstLine;
        for (Piece piece = PieceOf(from); piece.firstLine < toFirst; piece = PieceOf(piece.firstLine + piece.lineCount))
            distance += PieceHeight(piece, paintLayouts_);
    }
    return distance;
}
