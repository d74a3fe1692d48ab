#pragma once
// What the viewer relies on in a BookText, checked after every read of a book: paragraphs
// that cover the text one after another with one '\n' between them, formats and runs
// that exist, runs in text order inside their paragraph, and pictures that exist, each
// the one character of its paragraph.

#include "FuzzSupport.h"
#include "viewer/formats/BookText.h"

inline void CheckBookText(const BookText& book) {
    const qsizetype textSize = book.text.size();
    FUZZ_REQUIRE(!book.paragraphs.empty() || textSize == 0);
    FUZZ_REQUIRE(!book.paragraphFormats.empty() && !book.textFormats.empty());
    qsizetype expectedStart = 0;
    int32_t lastRunEnd = 0;
    for (size_t i = 0; i < book.paragraphs.size(); ++i) {
        const Paragraph& paragraph = book.paragraphs[i];
        FUZZ_REQUIRE(paragraph.start == expectedStart && paragraph.length >= 0);
        const qsizetype end = static_cast<qsizetype>(paragraph.start) + paragraph.length;
        FUZZ_REQUIRE(end <= textSize);
        if (i + 1 < book.paragraphs.size())
            FUZZ_REQUIRE(end < textSize && book.text[end] == u'\n');
        else
            FUZZ_REQUIRE(end == textSize);
        FUZZ_REQUIRE(book.text.mid(paragraph.start, paragraph.length).indexOf(u'\n') < 0);
        expectedStart = end + 1;
        if (paragraph.picture >= 0) {
            FUZZ_REQUIRE(static_cast<size_t>(paragraph.picture) < book.pictures.size());
            FUZZ_REQUIRE(paragraph.length == 1 && book.text[paragraph.start] == QChar(kPictureCharacter));
            const QSize size = book.pictures[static_cast<size_t>(paragraph.picture)].size;
            FUZZ_REQUIRE(size.width() > 0 && size.height() > 0);
        } else {
            FUZZ_REQUIRE(paragraph.picture == -1);
        }

        FUZZ_REQUIRE(paragraph.format >= 0 && static_cast<size_t>(paragraph.format) < book.paragraphFormats.size());
        FUZZ_REQUIRE(paragraph.firstRun >= 0 && paragraph.runCount >= 0);
        FUZZ_REQUIRE(static_cast<size_t>(paragraph.firstRun) + static_cast<size_t>(paragraph.runCount) <=
                     book.runs.size());
        for (int32_t r = 0; r < paragraph.runCount; ++r) {
            const FormatRun& run = book.runs[static_cast<size_t>(paragraph.firstRun + r)];
            FUZZ_REQUIRE(run.format >= 0 && static_cast<size_t>(run.format) < book.textFormats.size());
            FUZZ_REQUIRE(run.length >= 0 && run.start >= lastRunEnd);
            FUZZ_REQUIRE(run.start >= paragraph.start && static_cast<qsizetype>(run.start) + run.length <= end);
            lastRunEnd = run.start + run.length;
        }
    }
    for (const FormatRun& run : book.runs)
        FUZZ_REQUIRE(run.start >= 0 && run.length >= 0 && static_cast<qsizetype>(run.start) + run.length <= textSize);
}
