#include "BookDocument.h"

#include <QPainter>

BookDocument::BookDocument(BookText text) : text_(std::move(text)), formats_(CharFormatsOf(text_)) {}

void BookDocument::LayOut(const LayoutSettings& settings) {
    settings_ = settings;
    lines_ = DisplayLines(text_, formats_, settings_);
    paintLayouts_.clear();
}

void BookDocument::Paint(QPainter& painter, int topLine, const QRect& area, const QRect& clip, qreal left) {
    std::map<int, std::unique_ptr<QTextLayout>> used;
    if (topLine >= 0 && topLine < lines_.TotalCount()) {
        int paragraph = lines_.ParagraphOf(topLine);
        const QTextLayout& first = PaintLayout(paragraph, used);
        qreal y = area.top() - first.lineAt(topLine - lines_.FirstLineOf(paragraph)).y();
        const QRectF drawn(area & clip);
        while (paragraph < int(text_.paragraphs.size()) && y < area.bottom() + 1) {
            const QTextLayout& layout = PaintLayout(paragraph, used);
            layout.draw(&painter, QPointF(left, y), {}, drawn);
            y += ParagraphHeight(layout, text_, paragraph, settings_);
            ++paragraph;
        }
    }
    paintLayouts_ = std::move(used);
}

const QTextLayout& BookDocument::PaintLayout(int paragraph, std::map<int, std::unique_ptr<QTextLayout>>& used) {
    auto& slot = used[paragraph];
    if (!slot) {
        const auto cached = paintLayouts_.find(paragraph);
        if (cached != paintLayouts_.end() && cached->second) {
            slot = std::move(cached->second);
        } else {
            slot = std::make_unique<QTextLayout>();
            slot->setCacheEnabled(true);
            LayOutParagraph(*slot, text_, formats_, paragraph, settings_);
        }
    }
    return *slot;
}

qreal BookDocument::LineTop(int line) {
    const int paragraph = lines_.ParagraphOf(line);
    return PaintLayout(paragraph, paintLayouts_).lineAt(line - lines_.FirstLineOf(paragraph)).y();
}

qreal BookDocument::Distance(int from, int to) {
    if (from > to)
        return -Distance(to, from);
    qreal distance = LineTop(to) - LineTop(from);
    for (int paragraph = lines_.ParagraphOf(from); paragraph < lines_.ParagraphOf(to); ++paragraph)
        distance += ParagraphHeight(PaintLayout(paragraph, paintLayouts_), text_, paragraph, settings_);
    return distance;
}
