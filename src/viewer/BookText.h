#pragma once
// The text of a loaded book: its paragraphs, and for rich text the formatting of runs of
// characters and of paragraphs. Plain text has no runs and shows in the viewer's font.

#include <QColor>
#include <QString>
#include <cstdint>
#include <vector>

// Character formatting of a run; what is not set (empty family, size 0, invalid colour)
// comes from the viewer's font and text colour.
struct TextFormat {
    QString family;
    double pointSize = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor color;

    bool operator==(const TextFormat& other) const;
};

enum class ParagraphAlignment { Left, Center, Right, Justify };

// Paragraph formatting; lengths in points.
struct ParagraphFormat {
    ParagraphAlignment alignment = ParagraphAlignment::Left;
    double leftIndent = 0;
    double rightIndent = 0;
    double firstLineIndent = 0;  // relative to leftIndent, negative for a hanging indent
    double spaceBefore = 0;
    double spaceAfter = 0;

    bool operator==(const ParagraphFormat& other) const;
};

// Characters start .. start + length - 1 of the text in textFormats[format].
struct FormatRun {
    int32_t start;
    int32_t length;
    int32_t format;
};

struct Paragraph {
    int32_t start;         // offset of the first character in BookText::text
    int32_t length;        // without the separator
    int32_t format = 0;    // index into BookText::paragraphFormats
    int32_t firstRun = 0;  // its runs: runs[firstRun .. firstRun + runCount - 1]
    int32_t runCount = 0;
};

struct BookText {
    QString text;  // the paragraphs, each but the last followed by one '\n'
    std::vector<Paragraph> paragraphs;
    std::vector<ParagraphFormat> paragraphFormats{ParagraphFormat()};
    std::vector<TextFormat> textFormats{TextFormat()};
    std::vector<FormatRun> runs;  // in text order, covering the text of rich paragraphs
};

// A plain text with CRLF, LF or CR line breaks: one paragraph a line, no formatting.
BookText PlainBookText(QString text);
