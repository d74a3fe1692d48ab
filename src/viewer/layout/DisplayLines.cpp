/*
 * Answers questions about lines, paragraphs and offsets from two ascending indexes, which the
 * constructor fills and binary searches read. A line's end is not stored but taken from the next
 * line's start or the paragraph's end, so the book passed in must be the one the index was built
 * from.
 */
#include "viewer/layout/DisplayLines.h"

#include "platform/WorkerPool.h"
#include "viewer/layout/ParallelLineBreaking.h"

#include <algorithm>

DisplayLines::DisplayLines(const BookText& book, const std::vector<QTextCharFormat>& formats,
                           const LayoutSettings& settings) {
    ParagraphLines lines(book, formats, settings);
    BookLineStarts starts = BreakBookIntoLines(lines, platform::UsableCoreCount());
    lineStarts_ = std::move(starts.lineStarts);
    paragraphFirstLine_ = std::move(starts.paragraphFirstLine);
}

int DisplayLines::Count(const BookText& book) const {
    const int total = TotalCount();
    if (total > 0 && LineEnd(book, total - 1) == LineStart(total - 1)) return total - 1;
    return total;
}

int32_t DisplayLines::LineEnd(const BookText& book, int line) const {
    const size_t paragraph = static_cast<size_t>(ParagraphOf(line));
    const int nextParagraphLine =
        paragraph + 1 < paragraphFirstLine_.size() ? paragraphFirstLine_[paragraph + 1] : TotalCount();
    // A paragraph's last line ends with the paragraph instead, which leaves out any separator
    // before the next one.
    if (line + 1 < nextParagraphLine) return lineStarts_[static_cast<size_t>(line) + 1];
    const Paragraph& p = book.paragraphs[paragraph];
    return p.start + p.length;
}

int32_t DisplayLines::TextEnd(const BookText& book, int line) const {
    const int32_t end = LineEnd(book, line);
    // The length is checked first, since the character before an empty line's end belongs to the
    // line above.
    return end > LineStart(line) && book.text[end - 1] == QChar::LineSeparator ? end - 1 : end;
}

QString DisplayLines::LineText(const BookText& book, int line) const {
    if (line < 0 || line >= Count(book)) return QString();
    const int32_t start = LineStart(line);
    return book.text.mid(start, TextEnd(book, line) - start);
}

int32_t DisplayLines::FindText(const BookText& book, const QString& text, int first, bool down) const {
    if (text.isEmpty() || first < 0 || first >= Count(book)) return -1;
    if (text.contains(QChar('\n')) || text.contains(QChar::LineSeparator)) return -1;
    // Down: from the line's start; up: from the last character that begins on the line.
    const qsizetype from = down ? LineStart(first) : TextEnd(book, first) - 1;
    // Searching up from an empty line at offset 0 gives -1, which lastIndexOf would take as the
    // text's last character.
    if (from < 0) return -1;
    return static_cast<int32_t>(down ? book.text.indexOf(text, from) : book.text.lastIndexOf(text, from));
}

int DisplayLines::LineOf(int32_t offset) const {
    const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
    return std::max(static_cast<int>(after - lineStarts_.begin()) - 1, 0);
}

int DisplayLines::ParagraphOf(int line) const {
    const auto after = std::upper_bound(paragraphFirstLine_.begin(), paragraphFirstLine_.end(), line);
    return std::max(static_cast<int>(after - paragraphFirstLine_.begin()) - 1, 0);
}
