/*
 * Draws a book from its display lines and measures distances between lines as drawn, keeping the
 * layouts of the last paint for reuse. LayOut fills lines_ first; PieceOf then maps a line to the
 * unit laid out at once, a whole paragraph or up to 32 lines of a long one, and PieceLayout finds
 * or builds its layout. When LayOutPiece returns false, the paragraph is switched to whole for
 * good, and wholeAfterAll_ counts these switches so that Paint and Distance start over with the
 * new units.
 */
#include "BookDocument.h"

#include <QPainter>
#include <algorithm>

namespace {

// A left-aligned paragraph longer than this is painted in pieces of kPieceLines lines.
constexpr int32_t kPiecedParagraphCharacters = 16384;
constexpr int kPieceLines = 32;

// Whether the text holds anything that bidirectional ordering could move: lines laid out
// apart are ordered as in the whole paragraph only without it.
bool MayHoldRightToLeft(QStringView text) {
    for (const QChar c : text) {
        // Half of a surrogate pair does not tell the character's direction, so it counts as
        // possibly right-to-left.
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

}  // namespace

// formats_ is built from the member text_, as the parameter has been moved from by then; text_
// must stay declared before formats_.
BookDocument::BookDocument(BookText text) : text_(std::move(text)), formats_(CharFormatsOf(text_)) {
    pieced_.reserve(text_.paragraphs.size());
    for (const Paragraph& paragraph : text_.paragraphs)
        pieced_.push_back(paragraph.length > kPiecedParagraphCharacters &&
                          text_.paragraphFormats[static_cast<size_t>(paragraph.format)].alignment ==
                              ParagraphAlignment::Left &&
                          !MayHoldRightToLeft(QStringView(text_.text).sliced(paragraph.start, paragraph.length)));
}

void BookDocument::LayOut(const LayoutSettings& settings) {
    settings_ = settings;
    lines_ = DisplayLines(text_, formats_, settings_);
    // The keys are line numbers and the layouts follow the old settings, so neither outlives a new
    // breaking.
    paintLayouts_.clear();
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

void BookDocument::Paint(QPainter& painter, int topLine, const QRect& area, const QRect& clip, qreal left) {
    Layouts used;
    std::vector<std::pair<const QTextLayout*, qreal>> shown;  // the layouts to draw and their tops
    if (topLine >= 0 && topLine < lines_.TotalCount()) {
        // Gathered again when a paragraph turned out to be painted whole after all.
        for (int before = -1; before != wholeAfterAll_;) {
            // A switch to whole erases layouts from used, so pointers gathered before it may
            // dangle. Each paragraph switches at most once, so the passes come to an end.
            before = wholeAfterAll_;
            shown.clear();
            Piece piece = PieceOf(topLine);
            const QTextLayout& first = PieceLayout(piece, used);
            // Puts topLine itself at the area's top edge, with earlier lines of its piece above
            // it. piece.firstLine is read after PieceLayout, which may have changed it.
            qreal y = area.top() - first.lineAt(topLine - piece.firstLine).y();
            for (;;) {
                shown.emplace_back(&PieceLayout(piece, used), y);
                y += PieceHeight(piece, used);
                const int next = piece.firstLine + piece.lineCount;
                if (next >= lines_.TotalCount() || y >= area.bottom() + 1) break;
                piece = PieceOf(next);
            }
        }
    }
    const QRectF drawn(area & clip);
    for (const auto& [layout, y] : shown) layout->draw(&painter, QPointF(left, y), {}, drawn);
    paintLayouts_ = std::move(used);
}

// Takes the layout from used, else moves it over from the last paint, else builds it; piece comes
// back as the whole paragraph if that had to be laid out instead. Moving leaves a null entry
// behind, hence the null checks. LineTop and Distance pass paintLayouts_ itself as used, so both
// names may mean one map.
const QTextLayout& BookDocument::PieceLayout(Piece& piece, Layouts& used) {
    if (const auto done = used.find(piece.firstLine); done != used.end() && done->second) return *done->second;
    auto layout = std::make_unique<QTextLayout>();
    if (const auto cached = paintLayouts_.find(piece.firstLine); cached != paintLayouts_.end() && cached->second) {
        layout = std::move(cached->second);
    } else {
        layout->setCacheEnabled(true);
        if (pieced_[static_cast<size_t>(piece.paragraph)] && !LayOutPiece(piece, *layout)) {
            pieced_[static_cast<size_t>(piece.paragraph)] = false;
            ++wholeAfterAll_;
            const int first = lines_.FirstLineOf(piece.paragraph);
            const int end = piece.paragraph + 1 < static_cast<int>(text_.paragraphs.size())
                                ? lines_.FirstLineOf(piece.paragraph + 1)
                                : lines_.TotalCount();
            // Pieces of this paragraph laid out earlier, whichever line they start at, must not be
            // mixed with the whole layout.
            for (Layouts* layouts : {&used, &paintLayouts_})
                layouts->erase(layouts->lower_bound(first), layouts->lower_bound(end));
            piece = PieceOf(first);
        }
        if (!pieced_[static_cast<size_t>(piece.paragraph)])
            LayOutParagraph(*layout, text_, formats_, piece.paragraph, settings_);
    }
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
    // With this end, bounds holds one offset more than the piece has lines.
    bounds.push_back(lines_.LineEnd(text_, last));
    const int32_t contextEnd = piece.endsParagraph ? bounds.back() : lines_.LineEnd(text_, last + 1);
    return LayOutLines(layout, text_, formats_, piece.paragraph, bounds, contextEnd,
                       piece.firstLine == lines_.FirstLineOf(piece.paragraph), settings_);
}

qreal BookDocument::PieceHeight(Piece& piece, Layouts& used) {
    const QTextLayout& layout = PieceLayout(piece, used);
    return LinesHeight(layout, text_, piece.paragraph, piece.endsParagraph, settings_);
}

qreal BookDocument::LineTop(int line) {
    Piece piece = PieceOf(line);
    const QTextLayout& layout = PieceLayout(piece, paintLayouts_);
    return layout.lineAt(line - piece.firstLine).y();
}

qreal BookDocument::Distance(int from, int to) {
    if (from > to) return -Distance(to, from);
    qreal distance = 0;
    // Adds the heights of the pieces from the one holding from up to the one holding to, then
    // corrects for the places inside them: tops of 50 and 30 with one piece of height 200 between
    // give 30 - 50 + 200 = 180.
    for (int before = -1; before != wholeAfterAll_;) {
        before = wholeAfterAll_;
        distance = LineTop(to) - LineTop(from);
        const int toFirst = PieceOf(to).firstLine;
        for (Piece piece = PieceOf(from); piece.firstLine < toFirst; piece = PieceOf(piece.firstLine + piece.lineCount))
            distance += PieceHeight(piece, paintLayouts_);
    }
    return distance;
}
