/*
 * Numbers the display lines of a whole book and answers questions about them from two ascending
 * tables: the text offset of each line and the first line of each paragraph. The constructor fills
 * both in paragraph order; ends are not stored but derived from the next line or the paragraph.
 * The book passed to later calls must be the one the tables were built from.
 */
#include "DisplayLines.h"

#include "viewer/ParagraphLines.h"

#include <algorithm>

DisplayLines::DisplayLines(const BookText& book, const std::vector<QTextCharFormat>& formats,
                           const LayoutSettings& settings) {
    paragraphFirstLine_.reserve(book.paragraphs.size());
    ParagraphLines lines(book, formats, settings);
    for (size_t i = 0; i < book.paragraphs.size(); ++i) {
        paragraphFirstLine_.push_back(int32_t(lineStarts_.size()));
        lines.AppendLineStarts(int(i), lineStarts_);
    }
}

// An empty last line is left out of the count, as after a final line break; empty lines elsewhere
// count.
int DisplayLines::Count(const BookText& book) const {
    const int total = TotalCount();
    if (total > 0 && LineEnd(book, total - 1) == LineStart(total - 1))
        return total - 1;
    return total;
}

int32_t DisplayLines::LineEnd(const BookText& book, int line) const {
    const size_t paragraph = size_t(ParagraphOf(line));
    const int nextParagraphLine =
        paragraph + 1 < paragraphFirstLine_.size() ? paragraphFirstLine_[paragraph + 1] : TotalCount();
    if (line + 1 < nextParagraphLine)
        return lineStarts_[size_t(line) + 1];
    // The paragraph's last line stops before the separator, which belongs to no line.
    const Paragraph& p = book.paragraphs[paragraph];
    return p.start + p.length;
}

QString DisplayLines::LineText(const BookText& book, int line) const {
    if (line < 0 || line >= Count(book))
        return QString();
    const int32_t start = LineStart(line);
    int32_t end = LineEnd(book, line);
    if (end > start && book.text[end - 1] == QChar::LineSeparator)
        --end;
    return book.text.mid(start, end - start);
}

int DisplayLines::LineOf(int32_t offset) const {
    const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
    return std::max(int(after - lineStarts_.begin()) - 1, 0);
}

int DisplayLines::ParagraphOf(int line) const {
    const auto after = std::upper_bound(paragraphFirstLine_.begin(), paragraphFirstLine_.end(), line);
    return std::max(int(after - paragraphFirstLine_.begin()) - 1, 0);
}
