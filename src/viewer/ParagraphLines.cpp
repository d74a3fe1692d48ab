/*
 * Finds where each line of a paragraph begins, by measuring words where it can and through
 * QTextLayout where it cannot. The constructor builds the font tables once, UniformFontOf decides
 * from them whether a paragraph can be measured, and AppendLineStarts runs the breaking. The
 * scratch vectors and the layout are members reused from call to call, so calls on one object must
 * not overlap.
 */
#include "ParagraphLines.h"

#include <algorithm>

namespace {

// Characters after which QTextLayout always ends a line.
bool HoldsForcedBreak(QStringView text) {
    for (const QChar c : text) {
        switch (c.unicode()) {
            case u'\v':
            case u'\f':
            case u'\r':
            case u'\u0085':
            case u'\u2028':
            case u'\u2029': return true;
            default: break;
        }
    }
    return false;
}

}  // namespace

// book, formats and settings are kept by reference and must outlive this object. The font tables
// are filled only here, so a format added to formats later has no entry in fontOfFormat_.
ParagraphLines::ParagraphLines(const BookText& book, const std::vector<QTextCharFormat>& formats,
                               const LayoutSettings& settings)
    : book_(book), formats_(formats), settings_(settings) {
    fonts_.push_back(std::make_unique<CharacterWidths>(settings.font));
    fontOfFormat_.reserve(formats.size());
    for (const QTextCharFormat& format : formats) {
        // As QTextLayout resolves a range's font: what the format leaves unset is the layout's.
        const QFont font = format.font().resolve(settings.font);
        const auto same = std::find_if(fonts_.begin(), fonts_.end(), [&](const auto& f) { return f->Font() == font; });
        // For a new font same is end(), so this is already the index of the entry the next line
        // adds. It has to be taken first, as push_back may invalidate the iterator.
        fontOfFormat_.push_back(static_cast<int>(same - fonts_.begin()));
        if (same == fonts_.end()) fonts_.push_back(std::make_unique<CharacterWidths>(font));
    }
}

// The result is null also when the runs leave a gap or stop short of the paragraph's end. For
// start 100 and length 10, runs 100+4 and 104+6 bring covered to 110 and pass; a second run at 105
// fails. The pointer stays owned by fonts_.
CharacterWidths* ParagraphLines::UniformFontOf(const Paragraph& paragraph) {
    if (paragraph.runCount == 0) return fonts_.front().get();
    int font = -1;
    int32_t covered = paragraph.start;
    for (int32_t i = 0; i < paragraph.runCount; ++i) {
        const FormatRun& run = book_.runs[static_cast<size_t>(paragraph.firstRun + i)];
        const int runFont = fontOfFormat_[static_cast<size_t>(run.format)];
        if (run.start != covered || (font >= 0 && runFont != font)) return nullptr;
        font = runFont;
        covered += run.length;
    }
    return covered == paragraph.start + paragraph.length ? fonts_[static_cast<size_t>(font)].get() : nullptr;
}

void ParagraphLines::AppendLineStarts(int index, std::vector<int32_t>& starts) {
    const Paragraph& paragraph = book_.paragraphs[static_cast<size_t>(index)];
    const size_t first = starts.size();
    CharacterWidths* const font = UniformFontOf(paragraph);
    const QStringView text = QStringView(book_.text).sliced(paragraph.start, paragraph.length);
    const qreal firstWidth = LineWidth(book_, index, true, settings_);
    const qreal otherWidth = LineWidth(book_, index, false, settings_);
    if (font) {
        // QTextLayout shapes each format range apart, also when the ranges share a font.
        runStarts_.clear();
        for (int32_t i = 1; i < paragraph.runCount; ++i)
            runStarts_.push_back(book_.runs[static_cast<size_t>(paragraph.firstRun + i)].start - paragraph.start);
        ShapingItemStarts(text, *font, runStarts_, itemStarts_);
    }
    // Offsets count from the paragraph's start until the last loop shifts them into the book's
    // text.
    qsizetype at = font ? BreakIntoLines(text, 0, *font, itemStarts_, firstWidth, otherWidth, starts) : 0;
    if (!font || (at < text.size() && HoldsForcedBreak(text))) {
        // QTextLayout breaks the whole paragraph: forced breaks end lines of their own.
        starts.resize(first);
        LayOutParagraph(layout_, book_, formats_, index, settings_);
        for (int line = 0; line < layout_.lineCount(); ++line) starts.push_back(layout_.lineAt(line).textStart());
    } else {
        // If measuring stops at 80, that start is appended here; a line of 35 characters then
        // moves at to 115, where measuring resumes.
        while (at < text.size()) {
            // QTextLayout breaks the line that the word measuring could not be sure of.
            starts.push_back(static_cast<int32_t>(at));
            at += LineLengthFrom(layout_, book_, formats_, index, static_cast<int32_t>(at), settings_);
            if (at < text.size()) at = BreakIntoLines(text, at, *font, itemStarts_, firstWidth, otherWidth, starts);
        }
    }
    for (size_t i = first; i < starts.size(); ++i) starts[i] += paragraph.start;
}
