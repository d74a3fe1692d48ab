#pragma once
// A whole book broken into display lines on all the cores, with exactly the lines that
// ParagraphLines::AppendLineStarts gives paragraph after paragraph. A pass on every thread
// marks the distinct characters of each font and the pairs of neighbours, the calling
// thread measures the characters, and a few threads measure the pairs, each with a font
// engine of its own that agrees with the calling thread's (threads of their own for a
// book broken on the calling thread alone); then, with the tables frozen and no font
// engine used, every thread breaks chunks of consecutive paragraphs. A paragraph that
// needs anything else is given up there. Where it takes QTextLayout (a line it cannot be
// sure of, a picture within the text), which only the calling thread uses, that thread
// breaks it between chunks of its own. Where it takes measuring (a chain of ligatures
// measured whole, a word broken between two characters never measured as a pair), the
// calling thread measures what was wanted once all threads are done, and they break those
// paragraphs again; what is left after a few such rounds it breaks alone, in order. A book
// short enough for the calling thread alone is broken by it paragraph after paragraph
// while the other threads measure its pairs in the order the text first holds them, so
// that it mostly finds them measured (and measures itself what it comes to first).

#include "viewer/layout/ParagraphLines.h"

#include <cstdint>
#include <vector>

struct BookLineStarts {
    std::vector<int32_t> lineStarts;          // text offsets, ascending
    std::vector<int32_t> paragraphFirstLine;  // for each paragraph, its first line
    int threads = 1;                          // the threads it was broken on
    int pairsMeasuredElsewhere = 0;           // pairs of characters measured on other threads than the calling one
    int measuringRounds = 0;                  // times the threads went on after measuring what they lacked
    int brokenAfterwards = 0;                 // paragraphs left to the calling thread at the end
    bool brokenWhileMeasuring = false;        // by the calling thread, while other threads measured its pairs
};

// The line starts of every paragraph of lines' book, on at most cores threads (fewer for
// a short book, the calling thread alone for one of less than 200,000 characters). An exception thrown on any of them
// (memory that has run out) is thrown on here, once all of them have stopped.
BookLineStarts BreakBookIntoLines(ParagraphLines& lines, int cores);
