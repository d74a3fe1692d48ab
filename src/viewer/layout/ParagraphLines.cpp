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

}  // namespace

ParagraphLines::ParagraphLines(const BookText& book, const std::vector<QTextCharFormat>& formats,
                               const LayoutSettings& settings)
    : book_(book), formats_(formats), settings_(settings) {
    widths_.push_back(std::make_unique<CharacterWidths>(settings.font));
    fontOfFormat_.reserve(formats.size());
    for (const QTextCharFormat& format : formats) {
        // As QTextLayout resolves a range's font: what the format leaves unset is the layout's.
        const QFont font = format.font().resolve(settings.font);
        const auto same =
            std::find_if(widths_.begin(), widths_.end(), [&](const auto& w) { return w->Font() == font; });
        fontOfFormat_.push_back(static_cast<int>(same - widths_.begin()));
        if (same == widths_.end()) widths_.push_back(std::make_unique<CharacterWidths>(font));
    }
}

bool ParagraphLines::FindFontSpans(const Paragraph& paragraph) {
    fonts_.clear();
    runStarts_.clear();
    if (paragraph.runCount == 0) {
        fonts_.push_back({0, widths_.front().get()});
        return true;
    }
    int32_t covered = paragraph.start;
    for (int32_t i = 0; i < paragraph.runCount; ++i) {
        const FormatRun& run = book_.runs[static_cast<size_t>(paragraph.firstRun + i)];
        if (run.start != covered) return false;
        CharacterWidths* const widths =
            widths_[static_cast<size_t>(fontOfFormat_[static_cast<size_t>(run.format)])].get();
        const int32_t start = run.start - paragraph.start;
        if (i > 0) runStarts_.push_back(start);
        if (fonts_.empty() || fonts_.back().widths != widths) fonts_.push_back({start, widths});
        covered += run.length;
    }
    return covered == paragraph.start + paragraph.length;
}

void ParagraphLines::AppendLineStarts(int index, std::vector<int32_t>& starts) {
    const Paragraph& paragraph = book_.paragraphs[static_cast<size_t>(index)];
    if (paragraph.picture >= 0) {  // a picture is one display line
        starts.push_back(paragraph.start);
        return;
    }
    const size_t first = starts.size();
    // Inline pictures are measured by QTextLayout alone.
    const auto [firstPicture, endPicture] =
        InlinePicturesIn(book_, paragraph.start, paragraph.start + paragraph.length);
    const bool spans = firstPicture == endPicture && FindFontSpans(paragraph);
    const QStringView text = QStringView(book_.text).sliced(paragraph.start, paragraph.length);
    const qreal firstWidth = LineWidth(book_, index, true, settings_);
    const qreal otherWidth = LineWidth(book_, index, false, settings_);
    // Tabs are measured in left-aligned paragraphs only.
    const qreal tabStop =
        book_.paragraphFormats[static_cast<size_t>(paragraph.format)].alignment == ParagraphAlignment::Left
            ? TabStopDistance(settings_)
            : 0;
    // QTextLayout shapes each format range apart, also when the ranges share a font.
    if (spans) ShapingItemStarts(text, *fonts_.front().widths, runStarts_, itemStarts_);
    qsizetype at = spans ? BreakIntoLines(text, 0, fonts_, itemStarts_, {firstWidth, otherWidth, tabStop}, starts) : 0;
    if (at < text.size()) ++leftToQTextLayout_;
    if (!spans || (at < text.size() && HoldsForcedBreak(text))) {
        // QTextLayout breaks the whole paragraph: forced breaks end lines of their own.
        starts.resize(first);
        const ShapedText shaped = LayOutParagraph(layout_, book_, formats_, index, settings_);
        for (int line = 0; line < layout_.lineCount(); ++line)
            starts.push_back(shaped.Whole(layout_.lineAt(line).textStart()));
    } else {
        while (at < text.size()) {
            // QTextLayout breaks the line that the word measuring could not be sure of.
            starts.push_back(static_cast<int32_t>(at));
            at += LineLengthFrom(layout_, book_, formats_, index, static_cast<int32_t>(at), settings_);
            if (at < text.size())
                at = BreakIntoLines(text, at, fonts_, itemStarts_, {firstWidth, otherWidth, tabStop}, starts);
        }
    }
    for (size_t i = first; i < starts.size(); ++i) starts[i] += paragraph.start;
}
