#pragma once
// The text of a loaded book: its paragraphs, and for rich text the formatting of runs of
// characters and of paragraphs, and its pictures. Plain text has no runs and shows in the
// viewer's font.

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

enum class TextPosition { Normal, Superscript, Subscript };

// Character formatting of a run; what is not set (empty family, size 0, invalid colour)
// comes from the viewer's font and text colour.
struct TextFormat {
    QString family;
    double pointSize = 0;
    // Without a pointSize of its own: the viewer's font size times this (0 and 1: that size).
    double relativeSize = 0;
    TextPosition position = TextPosition::Normal;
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
    // The indents add up with the nesting of blocks (citations in citations): laid out, they
    // take at most a share of the line width.
    bool nestedIndents = false;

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
    // Index into BookText::pictures when the paragraph is a picture, whose text is then the
    // one character kPictureCharacter; -1 for text.
    int32_t picture = -1;
};

// A picture in a book: its encoded bytes (PNG, JPEG, GIF or SVG) and its size in pixels. It
// is shown as one display line of its own, or on its text line as one wide character.
struct Picture {
    QByteArray data;
    QSize size;
};

// The text of a picture's paragraph, and the character that stands for a picture within
// a text paragraph.
constexpr char16_t kPictureCharacter = u'\uFFFC';

// A picture within a text paragraph: the offset of its kPictureCharacter in BookText::text
// and its index into BookText::pictures.
struct InlinePicture {
    int32_t position;
    int32_t picture;
};

struct BookText {
    QString text;  // the paragraphs, each but the last followed by one '\n'
    std::vector<Paragraph> paragraphs;
    std::vector<ParagraphFormat> paragraphFormats{ParagraphFormat()};
    std::vector<TextFormat> textFormats{TextFormat()};
    std::vector<FormatRun> runs;  // in text order, covering the text of rich paragraphs
    std::vector<Picture> pictures;
    std::vector<InlinePicture> inlinePictures;  // by position
};

// The inline pictures whose characters stand at offsets from .. to - 1.
std::pair<const InlinePicture*, const InlinePicture*> InlinePicturesIn(const BookText& book, int32_t from, int32_t to);

struct TextFormatHash {
    size_t operator()(const TextFormat& format) const;
};
struct ParagraphFormatHash {
    size_t operator()(const ParagraphFormat& format) const;
};

// The formats of a book being read, each kept once: Intern gives the index of a format in
// formats, adding it when it is new.
template <typename Format, typename Hash>
class FormatTable {
public:
    explicit FormatTable(std::vector<Format>& formats) : formats_(formats) {
        for (size_t i = 0; i < formats.size(); ++i) index_.emplace(formats[i], static_cast<int32_t>(i));
    }
    int32_t Intern(const Format& format) {
        // Readers ask for the same format many times in a row (paragraph after paragraph).
        if (last_ >= 0 && formats_[static_cast<size_t>(last_)] == format) return last_;
        const auto [position, added] = index_.emplace(format, static_cast<int32_t>(formats_.size()));
        if (added) formats_.push_back(format);
        return last_ = position->second;
    }

private:
    std::vector<Format>& formats_;
    std::unordered_map<Format, int32_t, Hash> index_;
    int32_t last_ = -1;  // the format asked for last
};
using TextFormatTable = FormatTable<TextFormat, TextFormatHash>;
using ParagraphFormatTable = FormatTable<ParagraphFormat, ParagraphFormatHash>;

// A plain text with CRLF, LF or CR line breaks: one paragraph a line, no formatting.
BookText PlainBookText(QString text);
