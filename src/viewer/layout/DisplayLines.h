#pragma once
// The display lines of a book at one layout: where each line starts in the text, and the
// first line of each paragraph. Each paragraph is broken into lines on its own, so the
// work can be shared out; the index is the concatenation in paragraph order.

#include "viewer/formats/BookText.h"
#include "viewer/layout/ParagraphLayout.h"

#include <QString>
#include <cstdint>
#include <vector>

class DisplayLines {
public:
    DisplayLines() = default;
    DisplayLines(const BookText& book, const std::vector<QTextCharFormat>& formats, const LayoutSettings& settings);

    // All lines, a last empty line included.
    int TotalCount() const { return static_cast<int>(lineStarts_.size()); }
    // The lines that count: a last empty line is left out, so an empty text has none.
    int Count(const BookText& book) const;
    int32_t LineStart(int line) const { return lineStarts_[static_cast<size_t>(line)]; }
    // The offset just behind the line's last character (its trailing blanks included).
    int32_t LineEnd(const BookText& book, int line) const;
    // The text of the line without its break; empty beyond the lines that count.
    QString LineText(const BookText& book, int line) const;
    // The line that holds the character at offset (a separator belongs to the line before).
    int LineOf(int32_t offset) const;
    int ParagraphOf(int line) const;
    // The offset of the first match of text (case-sensitive) that begins on line first or
    // beyond, towards the end (down) or the start, or -1. A match may run over the wrap onto
    // the next lines; it never crosses a paragraph's end or a forced line break.
    int32_t FindText(const BookText& book, const QString& text, int first, bool down) const;
    int FirstLineOf(int paragraph) const { return paragraphFirstLine_[static_cast<size_t>(paragraph)]; }

private:
    // The end of the line's text: LineEnd without a forced break at the end.
    int32_t TextEnd(const BookText& book, int line) const;

    std::vector<int32_t> lineStarts_;          // text offsets, ascending
    std::vector<int32_t> paragraphFirstLine_;  // for each paragraph
};
