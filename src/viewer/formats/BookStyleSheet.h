#pragma once
// What a book's CSS may say in its content documents, and no more: bold, italic, the
// alignment and the first-line indent of a paragraph. The reader's font, its size and
// colours always win, so every other property is passed over; so are rules whose
// selector is not a plain element, class or element.class (no ancestors, no pseudo-classes).

#include "viewer/formats/BookText.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <unordered_map>

struct BookStyle {
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<ParagraphAlignment> alignment;
    std::optional<double> firstLineIndent;  // in points

    // What other says wins over what this says.
    void Take(const BookStyle& other);
};

// The declarations of a style attribute or a rule's block: "font-weight: bold; ...".
BookStyle ParseDeclarations(QStringView declarations);

class BookStyleSheet {
public:
    // The rules of a style sheet, after those already added (a later rule wins).
    void Add(QStringView css);
    // The rules of another sheet, after those already added.
    void Merge(const BookStyleSheet& other);
    // The style of an element of the name and the class attribute (classes between blanks):
    // the element's rules, then the classes' rules, then those of element.class.
    BookStyle StyleOf(QStringView element, QStringView classes) const;

private:
    std::unordered_map<QString, BookStyle> byElement_;
    std::unordered_map<QString, BookStyle> byClass_;
    std::unordered_map<QString, BookStyle> byElementClass_;  // "element.class"
};
