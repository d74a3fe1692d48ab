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

    // What breaking one paragraph keeps between its steps; each thread has its own.
    struct Scratch {
        std::vector<FontSpan> fonts;
        std::vector<int> fontNumbers;  // of each of fonts, for Font()
        std::vector<int32_t> runStarts;
        std::vector<int32_t> itemStarts;
    };

    const BookText& Book() const { return book_; }
    // The distinct fonts of the book's text, measured lazily (on one thread) or frozen.
    int FontCount() const { return static_cast<int>(widths_.size()); }
    CharacterWidths& Font(int number) const { return *widths_[static_cast<size_t>(number)]; }

    // Appends the text offsets where the lines of paragraph index start, measuring what it
    // needs, on one thread. With the fonts frozen it measures nothing, so that other threads
    // may read them meanwhile, and throws CharacterWidths::NotMeasured where it would
    // (having appended some of the lines).
    void AppendLineStarts(int index, std::vector<int32_t>& starts);
    // How many of the paragraphs broken so far by AppendLineStarts had QTextLayout break
    // some line or all.
    int ParagraphsLeftToQTextLayout() const { return leftToQTextLayout_; }

    // Sets scratch's fonts, fontNumbers and runStarts to the font spans of paragraph index
    // (offsets within it); false when the word measuring does not take it on: a picture,
    // inline pictures, or runs that leave characters out.
    bool FindFontSpans(int index, Scratch& scratch) const;
    // Appends the line starts of paragraph index as AppendLineStarts does, from the frozen
    // fonts alone, so that threads may do it at once; false, with nothing appended, when
    // that would take QTextLayout. Where it would take measuring, it throws
    // CharacterWidths::NotMeasured (having appended some of the lines).
    bool AppendMeasuredLineStarts(int index, Scratch& scratch, std::vector<int32_t>& starts) const;

private:
    // Breaks paragraph index from its start with the word measuring, appending its line
    // starts (offsets within it) for as long as that is sure; returns where it stopped (-1
    // when the word measuring does not take it on).
    qsizetype BreakMeasured(int index, Scratch& scratch, std::vector<int32_t>& starts) const;
    const LineWidths& WidthsOf(int index) const;

    const BookText& book_;
    const std::vector<QTextCharFormat>& formats_;
    const LayoutSettings& settings_;
    std::vector<std::unique_ptr<CharacterWidths>> widths_;  // distinct fonts; the viewer's first
    std::vector<int> fontOfFormat_;                         // index into widths_ for each text format
    std::vector<LineWidths> formatWidths_;                  // for each paragraph format
    Scratch scratch_;                                       // of AppendLineStarts
    QTextLayout layout_;
    int leftToQTextLayout_ = 0;
};
