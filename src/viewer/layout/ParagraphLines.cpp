/*
 * Finds where the lines of a paragraph start, from tables made once in the constructor: the
 * distinct fonts, the font of each text format and the line widths of each paragraph format.
 * FindFontSpans cuts a paragraph into spans of one font, and BreakMeasured breaks it by those
 * until the result is unsure. AppendLineStarts then has QTextLayout finish the job, while
 * AppendMeasuredLineStarts gives up, as it may touch no member that changes. Both work in offsets
 * within the paragraph and turn them into the book's last.
 */
#include "viewer/layout/ParagraphLines.h"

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

// Turns the offsets within a paragraph that starts at start, from first on, into the book's.
void ToBookOffsets(std::vector<int32_t>& starts, size_t first, int32_t start) {
    for (size_t i = first; i < starts.size(); ++i) starts[i] += start;
}

}  // namespace

// The book, formats and settings are held by reference and must outlive this object. Widths and
// fonts are worked out here once, so a change of settings takes a new object.
ParagraphLines::ParagraphLines(const BookText& book, const std::vector<QTextCharFormat>& formats,
                               const LayoutSettings& settings)
    : book_(book), formats_(formats), settings_(settings) {
    formatWidths_.reserve(book.paragraphFormats.size());
    for (const ParagraphFormat& format : book.paragraphFormats) {
        // Tabs are measured in left-aligned paragraphs only.
        const qreal tabStop = format.alignment == ParagraphAlignment::Left ? TabStopDistance(settings) : 0;
        formatWidths_.push_back({LineWidth(format, true, settings), LineWidth(format, false, settings), tabStop});
    }
    // The viewer's font must come first: FindFontSpans takes widths_.front() for a paragraph
    // without runs.
    widths_.push_back(std::make_unique<CharacterWidths>(settings.font));
    fontOfFormat_.reserve(formats.size());
    for (const QTextCharFormat& format : formats) {
        // As QTextLayout resolves a range's font: what the format leaves unset is the layout's.
        const QFont font = format.font().resolve(settings.font);
        const auto same =
            std::find_if(widths_.begin(), widths_.end(), [&](const auto& w) { return w->Font() == font; });
        // For a font not found, same is the end, so the number stored is the place the next line
        // fills: with 2 fonts held, a new one gets 2.
        fontOfFormat_.push_back(static_cast<int>(same - widths_.begin()));
        if (same == widths_.end()) widths_.push_back(std::make_unique<CharacterWidths>(font));
    }
}

bool ParagraphLines::FindFontSpans(int index, Scratch& scratch) const {
    const Paragraph& paragraph = book_.paragraphs[static_cast<size_t>(index)];
    scratch.fonts.clear();
    scratch.fontNumbers.clear();
    scratch.runStarts.clear();
    if (paragraph.picture >= 0) return false;
    // Inline pictures are measured by QTextLayout alone.
    const auto [firstPicture, endPicture] =
        InlinePicturesIn(book_, paragraph.start, paragraph.start + paragraph.length);
    if (firstPicture != endPicture) return false;
    if (paragraph.runCount == 0) {
        scratch.fonts.push_back({0, widths_.front().get()});
        scratch.fontNumbers.push_back(0);
        return true;
    }
    int32_t covered = paragraph.start;
    for (int32_t i = 0; i < paragraph.runCount; ++i) {
        const FormatRun& run = book_.runs[static_cast<size_t>(paragraph.firstRun + i)];
        // Runs must follow each other without a gap. For a paragraph at 100 of length 10, runs
        // 100+4 and 104+6 bring covered to 110; a second run at 105 is refused here, and one that
        // ends early by the last check.
        if (run.start != covered) return false;
        const int font = fontOfFormat_[static_cast<size_t>(run.format)];
        CharacterWidths* const widths = widths_[static_cast<size_t>(font)].get();
        const int32_t start = run.start - paragraph.start;
        if (i > 0) scratch.runStarts.push_back(start);
        // Neighbouring runs in the same font share a span, though runStarts still keeps the
        // boundary between them.
        if (scratch.fonts.empty() || scratch.fonts.back().widths != widths) {
            scratch.fonts.push_back({start, widths});
            scratch.fontNumbers.push_back(font);
        }
        covered += run.length;
    }
    return covered == paragraph.start + paragraph.length;
}

const LineWidths& ParagraphLines::WidthsOf(int index) const {
    return formatWidths_[static_cast<size_t>(book_.paragraphs[static_cast<size_t>(index)].format)];
}

qsizetype ParagraphLines::BreakMeasured(int index, Scratch& scratch, std::vector<int32_t>& starts) const {
    if (!FindFontSpans(index, scratch)) return -1;
    const Paragraph& paragraph = book_.paragraphs[static_cast<size_t>(index)];
    const QStringView text = QStringView(book_.text).sliced(paragraph.start, paragraph.length);
    // QTextLayout shapes each format range apart, also when the ranges share a font.
    ShapingItemStarts(text, *scratch.fonts.front().widths, scratch.runStarts, scratch.itemStarts);
    return BreakIntoLines(text, 0, scratch.fonts, scratch.itemStarts, WidthsOf(index), starts);
}

void ParagraphLines::AppendLineStarts(int index, std::vector<int32_t>& starts) {
    const Paragraph& paragraph = book_.paragraphs[static_cast<size_t>(index)];
    if (paragraph.picture >= 0) {  // a picture is one display line
        starts.push_back(paragraph.start);
        return;
    }
    const size_t first = starts.size();
    const QStringView text = QStringView(book_.text).sliced(paragraph.start, paragraph.length);
    const qsizetype measured = BreakMeasured(index, scratch_, starts);  // -1: not taken on
    qsizetype at = std::max<qsizetype>(measured, 0);
    const bool leftToQTextLayout = at < text.size();
    // Stopping short at 0 is not the same as -1: after 0 the spans in scratch_ are complete and
    // the loop below can go on from them.
    if (measured < 0 || (at < text.size() && HoldsForcedBreak(text))) {
        // QTextLayout breaks the whole paragraph: forced breaks end lines of their own.
        starts.resize(first);
        const ShapedText shaped = LayOutParagraph(layout_, book_, formats_, index, settings_);
        for (int line = 0; line < layout_.lineCount(); ++line)
            starts.push_back(shaped.Whole(layout_.lineAt(line).textStart()));
    } else {
        const LineWidths& widths = WidthsOf(index);
        while (at < text.size()) {
            // QTextLayout breaks the line that the word measuring could not be sure of.
            starts.push_back(static_cast<int32_t>(at));
            // Say the word measuring stopped at 120 and this line holds 60 characters: 120 is
            // recorded and the word measuring resumes at 180. The loop ends only because each such
            // line moves at forward.
            at += LineLengthFrom(layout_, book_, formats_, index, static_cast<int32_t>(at), settings_);
            if (at < text.size()) at = BreakIntoLines(text, at, scratch_.fonts, scratch_.itemStarts, widths, starts);
        }
    }
    // Only entries from first on are shifted, since those before it already are book offsets: in a
    // paragraph at 500, 0 and 42 become 500 and 542.
    ToBookOffsets(starts, first, paragraph.start);
    if (leftToQTextLayout) ++leftToQTextLayout_;
}

bool ParagraphLines::AppendMeasuredLineStarts(int index, Scratch& scratch, std::vector<int32_t>& starts) const {
    const Paragraph& paragraph = book_.paragraphs[static_cast<size_t>(index)];
    if (paragraph.picture >= 0) {
        starts.push_back(paragraph.start);
        return true;
    }
    const size_t first = starts.size();
    // Both -1 and a stop before the end differ from the length, so a partly broken paragraph is
    // dropped whole. An exception skips this cleanup, and BreakEachOf cuts the list back itself.
    if (BreakMeasured(index, scratch, starts) != paragraph.length) {
        starts.resize(first);
        return false;
    }
    ToBookOffsets(starts, first, paragraph.start);
    return true;
}
