#pragma once
// A loaded book as the viewer holds it: the text with its formatting, its display lines at
// the current width and font, and the layouts of the paragraphs last painted.

#include "viewer/BookText.h"
#include "viewer/DisplayLines.h"
#include "viewer/ParagraphLayout.h"

#include <QColor>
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

    // Breaks the whole text into display lines anew.
    void LayOut(const LayoutSettings& settings);
    const LayoutSettings& Settings() const { return settings_; }

    // Paints the lines from topLine down into area, the text's left edge at left; text
    // without a colour of its own in the painter's pen. Only lines that cross clip are drawn.
    void Paint(QPainter& painter, int topLine, const QRect& area, const QRect& clip, qreal left);
    // How far down line to stands from line from when painted, in pixels (negative when
    // it stands above); lines within paragraphs that were painted last are measured.
    qreal Distance(int from, int to);

private:
    const QTextLayout& PaintLayout(int paragraph, std::map<int, std::unique_ptr<QTextLayout>>& used);
    // The top of line within its paragraph's layout.
    qreal LineTop(int line);

    BookText text_;
    std::vector<QTextCharFormat> formats_;
    LayoutSettings settings_;
    DisplayLines lines_;
    std::map<int, std::unique_ptr<QTextLayout>> paintLayouts_;  // by paragraph, of the last paint
};
