#pragma once
// The line starts of a book's paragraphs at one layout: a paragraph in one font is broken
// by WordWrapBreaker, and by QTextLayout one line at a time where that is not sure; any
// other paragraph by QTextLayout whole. Either way the lines are QTextLayout's.

#include "viewer/BookText.h"
#include "viewer/ParagraphLayout.h"
#include "viewer/WordWrapBreaker.h"

#include <QTextLayout>
#include <memory>
#include <vector>

class ParagraphLines {
public:
    ParagraphLines(const BookText& book, const std::vector<QTextCharFormat>& formats, const LayoutSettings& settings);

    // Appends the text offsets where the lines of paragraph index start.
    void AppendLineStarts(int index, std::vector<int32_t>& starts);

private:
    // The measured font of the whole paragraph, or nullptr when its runs differ in font.
    CharacterWidths* UniformFontOf(const Paragraph& paragraph);

    const BookText& book_;
    const std::vector<QTextCharFormat>& formats_;
    const LayoutSettings& settings_;
    std::vector<std::unique_ptr<CharacterWidths>> fonts_;  // distinct fonts; the viewer's first
    std::vector<int> fontOfFormat_;                        // index into fonts_ for each text format
    std::vector<int32_t> runStarts_;                       // of the paragraph being broken
    std::vector<int32_t> itemStarts_;                      // of its shaping items
    QTextLayout layout_;
};
