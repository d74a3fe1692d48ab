#include "viewer/formats/BookText.h"

#include <QHashFunctions>
#include <algorithm>

bool TextFormat::operator==(const TextFormat& other) const {
    return family == other.family && pointSize == other.pointSize && relativeSize == other.relativeSize &&
           position == other.position && bold == other.bold && italic == other.italic && underline == other.underline &&
           strikeOut == other.strikeOut && color == other.color;
}

bool ParagraphFormat::operator==(const ParagraphFormat& other) const {
    return alignment == other.alignment && leftIndent == other.leftIndent && rightIndent == other.rightIndent &&
           firstLineIndent == other.firstLineIndent && spaceBefore == other.spaceBefore &&
           spaceAfter == other.spaceAfter && nestedIndents == other.nestedIndents;
}

size_t TextFormatHash::operator()(const TextFormat& format) const {
    return qHashMulti(0, format.family, format.pointSize, format.relativeSize, static_cast<int>(format.position),
                      format.bold, format.italic, format.underline, format.strikeOut,
                      format.color.isValid() ? format.color.rgba() : 0u);
}

size_t ParagraphFormatHash::operator()(const ParagraphFormat& format) const {
    return qHashMulti(0, static_cast<int>(format.alignment), format.leftIndent, format.rightIndent,
                      format.firstLineIndent, format.spaceBefore, format.spaceAfter, format.nestedIndents);
}

std::pair<const InlinePicture*, const InlinePicture*> InlinePicturesIn(const BookText& book, int32_t from, int32_t to) {
    const auto before = [](const InlinePicture& picture, int32_t offset) { return picture.position < offset; };
    const InlinePicture* const begin = book.inlinePictures.data();
    const InlinePicture* const end = begin + book.inlinePictures.size();
    const InlinePicture* const first = std::lower_bound(begin, end, from, before);
    return {first, std::lower_bound(first, end, to, before)};
}

BookText PlainBookText(QString text) {
    BookText book;
    // Every break becomes one '\n' in place: the text only ever shrinks behind the reading.
    QChar* const begin = text.data();
    const QChar* const end = begin + text.size();
    QChar* out = begin;
    int32_t paragraphStart = 0;
    for (const QChar* in = begin; in < end; ++in) {
        QChar c = *in;
        if (c == u'\r') {
            if (in + 1 < end && in[1] == u'\n') ++in;
            c = u'\n';
        }
        if (c == u'\n') {
            const int32_t position = static_cast<int32_t>(out - begin);
            book.paragraphs.push_back({paragraphStart, position - paragraphStart});
            paragraphStart = position + 1;
        }
        *out++ = c;
    }
    text.truncate(out - begin);
    book.paragraphs.push_back({paragraphStart, static_cast<int32_t>(text.size()) - paragraphStart});
    book.text = std::move(text);
    return book;
}
