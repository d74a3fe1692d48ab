#include "viewer/layout/ShapedText.h"

#include <algorithm>

namespace {

// No combining mark comes before the block of combining diacritical marks.
constexpr char16_t kFirstCombiningMark = u'\u0300';

bool IsCombiningMark(QChar c) {
    if (c.unicode() < kFirstCombiningMark) return false;
    const QChar::Category category = c.category();
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
}

}  // namespace

ShapedText::ShapedText(QStringView text, const std::function<bool(qsizetype)>& takesNoRoom) {
    const qsizetype size = text.size();
    qsizetype copied = 0;  // the whole text up to here is in text_ or left out
    // A run of more marks than are shaped holds one of every kMaxShapedMarks + 1 characters:
    // only those are looked at in the text between runs.
    for (qsizetype probe = kMaxShapedMarks; probe < size; probe += kMaxShapedMarks + 1) {
        if (!IsCombiningMark(text[probe])) continue;
        qsizetype runStart = probe;
        while (runStart > copied && IsCombiningMark(text[runStart - 1])) --runStart;
        qsizetype runEnd = probe + 1;
        while (runEnd < size && IsCombiningMark(text[runEnd])) ++runEnd;
        for (qsizetype i = runStart + kMaxShapedMarks; i < runEnd;) {
            if (!takesNoRoom(i)) {
                ++i;
                continue;
            }
            qsizetype end = i + 1;
            while (end < runEnd && (text[end] == text[end - 1] || takesNoRoom(end))) ++end;
            text_ += text.sliced(copied, i - copied);
            gaps_.push_back({static_cast<int32_t>(text_.size()), static_cast<int32_t>(i), static_cast<int32_t>(end)});
            copied = end;
            i = end;
        }
        probe = runEnd - 1;
    }
    if (gaps_.empty())
        text_ = text.toString();
    else
        text_ += text.sliced(copied);
}

int32_t ShapedText::Whole(int32_t shaped) const {
    const auto after = std::upper_bound(gaps_.begin(), gaps_.end(), shaped,
                                        [](int32_t at, const Gap& gap) { return at < gap.shaped; });
    if (after == gaps_.begin()) return shaped;
    const Gap& gap = *std::prev(after);
    return gap.end + (shaped - gap.shaped);
}

int32_t ShapedText::Shaped(int32_t whole) const {
    const auto after =
        std::upper_bound(gaps_.begin(), gaps_.end(), whole, [](int32_t at, const Gap& gap) { return at < gap.whole; });
    if (after == gaps_.begin()) return whole;
    const Gap& gap = *std::prev(after);
    return gap.shaped + std::max(whole - gap.end, 0);
}
