#pragma once
// The characters of a stretch of a paragraph as QTextLayout is given them. In a run of more
// combining marks (nonspacing or enclosing) than kMaxShapedMarks, those behind the first
// ones that take no room in their font are left out: Unicode's stream-safe text format
// holds that no text needs more on one character, they would only be drawn over the
// others, and HarfBuzz takes tens of microseconds for each mark of a long run (a letter
// under two million accents took half a minute). No line starts among them, so the lines
// are those of the whole text.

#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <vector>

class ShapedText {
public:
    static constexpr int kMaxShapedMarks = 30;

    // takesNoRoom tells whether the mark at an offset of text has no advance in its font.
    ShapedText(QStringView text, const std::function<bool(qsizetype)>& takesNoRoom);

    const QString& Text() const { return text_; }
    // The offset in the whole text of a character of Text() (or of its end).
    int32_t Whole(int32_t shaped) const;
    // The offset in Text() of a character of the whole text; for a mark left out, where
    // it was left out.
    int32_t Shaped(int32_t whole) const;

private:
    struct Gap {
        int32_t shaped;  // where in Text() the marks were left out
        int32_t whole;   // the first of them in the whole text
        int32_t end;     // behind the last of them in the whole text
    };

    QString text_;
    std::vector<Gap> gaps_;  // in order
};
