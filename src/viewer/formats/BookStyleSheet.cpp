/*
 * Reads a small part of CSS into tables of styles and looks up the style of an element in them.
 * Add strips comments, cuts the sheet into rules, has ParseDeclarations read each block and files
 * the result under each selector it can handle; StyleOf then layers the matching entries. Both
 * filing and lookup go through BookStyle::Take, where a property that is set replaces the earlier
 * one and an unset property leaves it alone, so the order of the calls decides which rule wins.
 */
#include "viewer/formats/BookStyleSheet.h"

#include <QHashFunctions>
#include <algorithm>
#include <string>

namespace {

// A first-line indent in em or rem is taken at this size of the font, in points; one in
// pixels at 96 pixels an inch.
constexpr double kPointsPerEm = 12;
constexpr double kPointsPerPixel = 0.75;
// A book's indent is kept within this, either way, in points.
constexpr double kMaxFirstLineIndent = 72;
// Numeric weights from this one up count as bold: 700 does, 500 does not.
constexpr int kBoldWeight = 600;

// Nothing for a value that is not understood, which differs from false: false is an explicit "not
// bold" and overrides an earlier bold, while nothing leaves it standing.
std::optional<bool> Bold(QStringView value) {
    if (value == u"bold" || value == u"bolder") return true;
    if (value == u"normal" || value == u"lighter") return false;
    bool number = false;
    const int weight = value.toInt(&number);
    if (number) return weight >= kBoldWeight;
    return std::nullopt;
}

std::optional<bool> Italic(QStringView value) {
    if (value == u"italic" || value == u"oblique") return true;
    if (value == u"normal") return false;
    return std::nullopt;
}

std::optional<ParagraphAlignment> Alignment(QStringView value) {
    if (value == u"left" || value == u"start") return ParagraphAlignment::Left;
    if (value == u"right" || value == u"end") return ParagraphAlignment::Right;
    if (value == u"center") return ParagraphAlignment::Center;
    if (value == u"justify") return ParagraphAlignment::Justify;
    return std::nullopt;
}

// The length in points: "2em" gives 24, "-16px" gives -12 and "10em" is cut from 120 to 72.
// Nothing for an unknown unit, such as a percentage.
std::optional<double> Indent(QStringView value) {
    struct Unit {
        const char16_t* name;
        double points;
    };
    // The first unit that the value ends with is taken, so "rem" must stand before "em": otherwise
    // "2rem" would be cut to "2r", which is no number.
    static constexpr Unit kUnits[] = {
        {u"pt", 1}, {u"px", kPointsPerPixel}, {u"rem", kPointsPerEm}, {u"em", kPointsPerEm}};
    double factor = 0;
    for (const Unit& unit : kUnits) {
        if (value.endsWith(unit.name)) {
            value.chop(static_cast<qsizetype>(std::char_traits<char16_t>::length(unit.name)));
            factor = unit.points;
            break;
        }
    }
    bool number = false;
    const double amount = value.trimmed().toDouble(&number);
    // A factor of 0 means that no unit was found; only zero may go without one.
    if (!number || (factor == 0 && amount != 0)) return std::nullopt;
    return std::clamp(amount * factor, -kMaxFirstLineIndent, kMaxFirstLineIndent);
}

bool IsNameCharacter(QChar c) { return c.isLetterOrNumber() || c == u'-' || c == u'_'; }

// Blanks, colons, dots and other signs fail here, which is how Add passes over selectors such as
// "p b", "a:hover" or "p.a.b".
bool IsName(QStringView text) { return !text.isEmpty() && std::all_of(text.begin(), text.end(), IsNameCharacter); }

// Text without its comments, "/* ... */".
QString WithoutComments(QStringView css) {
    QString text;
    text.reserve(css.size());
    qsizetype at = 0;
    while (at < css.size()) {
        const qsizetype open = css.indexOf(u"/*", at);
        if (open < 0) break;
        text += css.sliced(at, open - at);
        const qsizetype close = css.indexOf(u"*/", open + 2);
        at = close < 0 ? css.size() : close + 2;
    }
    if (at < css.size()) text += css.sliced(at);
    return text;
}

}  // namespace

void BookStyle::Take(const BookStyle& other) {
    if (other.bold) bold = other.bold;
    if (other.italic) italic = other.italic;
    if (other.alignment) alignment = other.alignment;
    if (other.firstLineIndent) firstLineIndent = other.firstLineIndent;
}

// Names and values are compared in lower case. A value that is not understood leaves an earlier
// one in place: "font-weight: bold; font-weight: x" stays bold.
BookStyle ParseDeclarations(QStringView declarations) {
    BookStyle style;
    for (QStringView declaration : declarations.split(u';')) {
        const qsizetype colon = declaration.indexOf(u':');
        if (colon < 0) continue;
        const QString property = declaration.first(colon).trimmed().toString().toLower();
        QString value = declaration.sliced(colon + 1).trimmed().toString().toLower();
        // The mark is dropped and gives the declaration no precedence; without this, "bold
        // !important" would match no known value.
        value.remove(QStringLiteral("!important"));
        value = value.trimmed();
        if (property == u"font-weight") {
            if (const std::optional<bool> bold = Bold(value)) style.bold = bold;
        } else if (property == u"font-style") {
            if (const std::optional<bool> italic = Italic(value)) style.italic = italic;
        } else if (property == u"text-align") {
            if (const std::optional<ParagraphAlignment> alignment = Alignment(value)) style.alignment = alignment;
        } else if (property == u"text-indent") {
            if (const std::optional<double> indent = Indent(value)) style.firstLineIndent = indent;
        }
    }
    return style;
}

void BookStyleSheet::Add(QStringView css) {
    const QString text = WithoutComments(css);
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf(u'{', at);
        if (open < 0) break;
        const QStringView selectors = QStringView(text).sliced(at, open - at).trimmed();
        // The block's end, over the blocks within it (those of an @media rule).
        qsizetype close = open + 1;
        // The depth starts at 1 for the brace already found, and the loop stops on the brace that
        // brings it to 0. In a block that is never closed, close ends at the size of the text, and
        // the declarations run to the end of the sheet.
        for (int depth = 1; close < text.size(); ++close) {
            if (text[close] == u'{') ++depth;
            if (text[close] == u'}' && --depth == 0) break;
        }
        at = close + 1;
        // The position is already past the whole block, so the rules nested in an @media rule are
        // skipped with it.
        if (selectors.startsWith(u'@')) continue;
        const BookStyle style =
            ParseDeclarations(QStringView(text).sliced(open + 1, std::min(close, text.size()) - open - 1));
        for (QStringView selector : selectors.split(u',')) {
            selector = selector.trimmed();
            // The first dot decides the table: "p" goes by element, ".note" by class and "p.note"
            // by both. Element names are stored in lower case, class names as written.
            const qsizetype dot = selector.indexOf(u'.');
            const QString element = selector.first(dot < 0 ? selector.size() : dot).toString().toLower();
            const QStringView className = dot < 0 ? QStringView() : selector.sliced(dot + 1);
            if (dot < 0 && IsName(element))
                byElement_[element].Take(style);
            else if (dot == 0 && IsName(className))
                byClass_[className.toString()].Take(style);
            else if (dot > 0 && IsName(element) && IsName(className))
                byElementClass_[element + u'.' + className.toString()].Take(style);
        }
    }
}

// Where both sheets have a selector, the properties set in the other sheet win and the rest of
// this sheet's style stays, so sheets have to be merged in the order in which they apply.
void BookStyleSheet::Merge(const BookStyleSheet& other) {
    for (const auto& [element, style] : other.byElement_) byElement_[element].Take(style);
    for (const auto& [className, style] : other.byClass_) byClass_[className].Take(style);
    for (const auto& [selector, style] : other.byElementClass_) byElementClass_[selector].Take(style);
}

// The element's name has to come in lower case, as Add stores it; class names are matched with
// their case.
BookStyle BookStyleSheet::StyleOf(QStringView element, QStringView classes) const {
    BookStyle style;
    const QString name = element.toString();
    if (const auto found = byElement_.find(name); found != byElement_.end()) style.Take(found->second);
    if (classes.isEmpty() || (byClass_.empty() && byElementClass_.empty())) return style;
    // Classes are taken in the order of the attribute, each with its element.class entry right
    // after it: for a p of classes "a b" the order is p, .a, p.a, .b, p.b, and the last to set a
    // property wins.
    for (const QStringView className : classes.split(u' ', Qt::SkipEmptyParts)) {
        const QString key = className.toString();
        if (const auto found = byClass_.find(key); found != byClass_.end()) style.Take(found->second);
        if (const auto found = byElementClass_.find(name + u'.' + key); found != byElementClass_.end())
            style.Take(found->second);
    }
    return style;
}
