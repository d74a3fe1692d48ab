#pragma once
// A stretch of a book's text: length characters from offset start; and such a stretch
// marked in colours of its own (found text).

#include <QColor>
#include <cstdint>

struct TextRange {
    int32_t start = 0;
    int32_t length = 0;
    bool IsEmpty() const { return length <= 0; }
};

struct TextMarking {
    TextRange range;
    QColor background;
    QColor foreground;
};
