#pragma once
// The line starts of a book's paragraphs at one layout: a paragraph is broken by
// WordWrapBreaker, each format run in its font, and by QTextLayout one line at a time where
// that is not sure; a paragraph with characters outside its runs, or with a forced break,
// by QTextLayout whole. Either way the lines are QTextLayout's.

#include "viewer/formats/BookText.h"
#include "viewer/layout/ParagraphLayout.h"
#include "viewer/layout/WordWrapBreaker.h"

#include <QTextLayout>
#include <memory>
#include <vector>

class ParagraphLines {
public:
    ParagraphLines(const BookText& book, const std::vector<QTextCharFormat>& formats, const LayoutSettings& settings);

    // Appends the text offsets where the lines of paragraph index start.
    void AppendLineStarts(int index, std::vector<int32_t>& starts);
    // How many of the paragraphs broken so far had QTextLayout break some line or all.
    int ParagraphsLeftToQTextLayout() const { return leftToQTextLayout_; }

private:
    // Sets fonts_ to the font spans of the paragraph (offsets within it) and runStarts_ to
    // the starts of its format runs but the first; false when its runs leave characters out.
    bool FindFontSpans(const Paragraph& paragraph);

    const BookText& book_;
    const std::vector<QTextCharFormat>& formats_;
    const LayoutSettings& settings_;
    std::vector<std::unique_ptr<CharacterWidths>> widths_;  // distinct fonts; the viewer's first
    std::vector<int> fontOfFormat_;                         // index into widths_ for each text format
    // Of the paragraph being broken:
    std::vector<FontSpan> fonts_;
    std::vector<int32_t> runStarts_;
    std::vector<int32_t> itemStarts_;
    QTextLayout layout_;
    int leftToQTextLayout_ = 0;
};
