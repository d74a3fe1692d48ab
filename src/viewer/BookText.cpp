/*
 * Compares formats field by field, with sizes and lengths matched exactly, and splits plain text
 * into paragraphs. PlainBookText copies the text between line breaks and writes one '\n' for each
 * break, so paragraph offsets refer to the new text, not to the input: "a\r\nb" becomes "a\nb"
 * with paragraphs at 0 and 2, each of length 1.
 */
#include "BookText.h"

bool TextFormat::operator==(const TextFormat& other) const {
    return family == other.family && pointSize == other.pointSize && bold == other.bold &&
           italic == other.italic && underline == other.underline && strikeOut == other.strikeOut &&
           color == other.color;
}

bool ParagraphFormat::operator==(const ParagraphFormat& other) const {
    return alignment == other.alignment && leftIndent == other.leftIndent && rightIndent == other.rightIndent &&
           firstLineIndent == other.firstLineIndent && spaceBefore == other.spaceBefore &&
           spaceAfter == other.spaceAfter;
}

BookText PlainBookText(QStringView text) {
    BookText book;
    book.text.reserve(text.size());
    int32_t paragraphStart = 0;
    const auto endParagraph = [&] {
        book.paragraphs.push_back({paragraphStart, int32_t(book.text.size()) - paragraphStart});
    };
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        book.text.append(text.sliced(lineStart, i - lineStart));
        endParagraph();
        book.text.append(u'\n');
        paragraphStart = int32_t(book.text.size());
        // CR and LF together are one break; without the skip, CRLF would add an empty paragraph.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        lineStart = i + 1;
    }
    book.text.append(text.sliced(lineStart));
    // The rest after the last break is a paragraph even when empty, so an empty text still has
    // one.
    endParagraph();
    return book;
}
