#pragma once
// A loaded book as the viewer holds it: the text with its formatting, its display lines at
// the current width and font, and the layouts of the pieces last painted. A piece is a
// whole paragraph, or a run of lines of a long left-aligned one, so that painting a
// line of a huge paragraph lays out only the lines around it. A picture is a paragraph of
// one display line as high as the picture is shown, or stands on its text line; either way
// it is decoded when it is painted.

#include "viewer/formats/BookText.h"
#include "viewer/layout/DisplayLines.h"
#include "viewer/layout/ParagraphLayout.h"
#include "viewer/layout/TextRange.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QTextLayout>
#include <map>
#include <memory>

class QPainter;

class BookDocument {
public:
    explicit BookDocument(BookText text);

    const BookText& Text() const { return text_; }
    const DisplayLines& Lines() const { return lines_; }
    int LineCount() const { return lines_.Count(text_); }
    QString LineText(int line) const { return lines_.LineText(text_, line); }

    // Breaks the whole text into display lines anew. When that fails (out of memory) the
    // lines and settings stay as they were.
    void LayOut(const LayoutSettings& settings);
    const LayoutSettings& Settings() const { return settings_; }

    // Paints the lines from topLine down into area, the text's left edge at left; text
    // without a colour of its own in the painter's pen, the marked text in its colours.
    // Only lines that cross clip are drawn.
    void Paint(QPainter& painter, int topLine, const QRect& area, const QRect& clip, qreal left,
               const TextMarking& marking = {});
    // How far down line to stands from line from when painted, in pixels (negative when
    // it stands above); lines within pieces that were painted last are measured.
    qreal Distance(int from, int to);

private:
    struct Piece {
        int paragraph;
        int firstLine;  // display lines firstLine .. firstLine + lineCount - 1
        int lineCount;
        bool endsParagraph;
    };
    using Layouts = std::map<int, std::unique_ptr<QTextLayout>>;  // by the piece's first line
    struct ShownImage {
        QSize size;
        QImage image;  // null when the picture cannot be decoded
    };
    using Images = std::map<int32_t, ShownImage>;  // decoded pictures, by their character's offset

    Piece PieceOf(int line) const;
    // The piece's layout, from the last paint or made now. When lines laid out apart do
    // not come out as in the whole paragraph, the paragraph is painted whole from then on
    // and piece becomes the whole paragraph.
    const QTextLayout& PieceLayout(Piece& piece, Layouts& used);
    qreal PieceHeight(Piece& piece, Layouts& used);
    // Lays out the piece's lines on their own; false when they do not come out as its lines.
    bool LayOutPiece(const Piece& piece, QTextLayout& layout) const;
    // The top of line within its piece's layout.
    qreal LineTop(int line);
    // The same with the layouts in used.
    qreal LineTopIn(Piece& piece, int line, Layouts& used);

    bool IsPicture(int paragraph) const { return text_.paragraphs[static_cast<size_t>(paragraph)].picture >= 0; }
    // Where the picture of a paragraph stands within its piece, and its size as shown.
    QRectF PictureRect(int paragraph) const;
    // Draws pictures[picture], whose character stands at position, into rect.
    void DrawPicture(QPainter& painter, int32_t position, int32_t picture, const QRectF& rect, const QRectF& clip,
                     Images& used);
    // Draws the inline pictures on the lines of a piece of paragraph whose text starts at
    // offset from, laid out at origin.
    void DrawInlinePictures(QPainter& painter, int paragraph, int32_t from, const QTextLayout& layout,
                            const QPointF& origin, const QRectF& clip, Images& used);

    BookText text_;
    std::vector<QTextCharFormat> formats_;
    std::vector<bool> pieced_;  // for each paragraph: painted in pieces of lines
    int wholeAfterAll_ = 0;     // how many pieced paragraphs have turned out to be painted whole
    LayoutSettings settings_;
    DisplayLines lines_;
    Layouts paintLayouts_;  // of the last paint
    Images paintImages_;    // of the last paint
};
