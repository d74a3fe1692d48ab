/*
 * Compares and hashes the formats, which lets FormatTable find one that it already holds, and
 * finds the inline pictures within a range of the text. A field added to a format has to enter its
 * operator==, or formats that differ only there are merged into one.
 */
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

// Formats that compare equal must hash equal, so only fields that operator== compares may go in
// here.
size_t TextFormatHash::operator()(const TextFormat& format) const {
    return qHashMulti(0, format.family, format.pointSize, format.relativeSize, static_cast<int>(format.position),
                      format.bold, format.italic, format.underline, format.strikeOut,
                      format.color.isValid() ? format.color.rgba() : 0u);
}

size_t ParagraphFormatHash::operator()(const ParagraphFormat& format) const {
    return qHashMulti(0, static_cast<int>(format.alignment), format.leftIndent, format.rightIndent,
                      format.firstLineIndent, format.spaceBefore, format.spaceAfter, format.nestedIndents);
}

// Two binary searches, which rely on inlinePictures being sorted by position. With pictures at 3,
// 8 and 12, the range 5 to 12 yields only the one at 8. The pointers hold until the vector is
// changed.
std::pair<const InlinePicture*, const InlinePicture*> InlinePicturesIn(const BookText& book, int32_t from, int32_t to) {
    const auto before = [](const InlinePicture& picture, int32_t offset) { return picture.position < offset; };
    const InlinePicture* const begin = book.inlinePictures.data();
    const InlinePicture* const end = begin + book.inlinePictures.size();
    const InlinePicture* const first = std::lower_bound(begin, end, from, before);
    return {first, std::lower_bound(first, end, to, before)};
}
