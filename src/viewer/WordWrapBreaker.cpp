#include "WordWrapBreaker.h"

#include <QString>
#include <cmath>

namespace {

// QTextLayout measures in fixed point with 6 fractional bits.
constexpr qreal kFixedUnitsPerPixel = 64;
// A line whose filled width comes this close to its width (in 1/64 pixel) is left to
// QTextLayout: rounding there is not ours to guess.
constexpr int kUnsureMargin = 2;

constexpr char16_t kSpace = u' ';
constexpr char16_t kHyphen = u'-';
constexpr char16_t kEnDash = u'\u2013';
constexpr char16_t kEmDash = u'\u2014';
constexpr char16_t kEllipsis = u'\u2026';
constexpr char16_t kLeftGuillemet = u'\u00AB';
constexpr char16_t kRightGuillemet = u'\u00BB';
// Letters below the Armenian block: Latin, Greek and Cyrillic, all of them alphabetic for
// line breaking.
constexpr char16_t kFirstNonAlphabeticScript = u'\u0530';

// How a character takes part in line breaking, for the characters taken on.
enum class CharClass {
    Space,
    Letter,   // letters and digits: no break between them
    Quote,    // quotation marks and an opening parenthesis: no break on either side
    Closing,  // punctuation that ends a word: may be followed only by more of it, a quote or a space
    Hyphen,   // breaks after itself, taken on between letters only
    Dash,     // taken on standing alone between spaces
    Other,    // anything else: the paragraph is left to QTextLayout
};

CharClass ClassOf(QChar c) {
    const char16_t u = c.unicode();
    if (u == kSpace) return CharClass::Space;
    if ((u >= u'0' && u <= u'9') || (u < kFirstNonAlphabeticScript && c.isLetter())) return CharClass::Letter;
    switch (u) {
        case u'"':
        case u'\'':
        case u'(':
        case kLeftGuillemet:
        case kRightGuillemet: return CharClass::Quote;
        case u'.':
        case u',':
        case u':':
        case u';':
        case u'!':
        case u'?':
        case u')':
        case kEllipsis: return CharClass::Closing;
        case kHyphen: return CharClass::Hyphen;
        case kEnDash:
        case kEmDash: return CharClass::Dash;
        default: return CharClass::Other;
    }
}

int ToFixed(qreal pixels) {
    // As QTextLine::setLineWidth converts: truncated towards zero.
    return static_cast<int>(pixels * kFixedUnitsPerPixel);
}

// The end of the word that starts at start (not a space): behind a hyphen that follows a
// letter, before a space, or at the end; -1 when the word holds what is not taken on.
qsizetype WordEnd(QStringView text, qsizetype start) {
    const qsizetype size = text.size();
    if (ClassOf(text[start]) == CharClass::Dash) return start + 1 == size || text[start + 1] == kSpace ? start + 1 : -1;
    CharClass previous = CharClass::Space;
    for (qsizetype i = start; i < size; ++i) {
        const CharClass current = ClassOf(text[i]);
        switch (current) {
            case CharClass::Space: return i;
            case CharClass::Letter:
            case CharClass::Quote:
                if (previous == CharClass::Closing && current == CharClass::Letter)
                    return -1;  // "a,b", "1.5": break rules we do not follow
                break;
            case CharClass::Closing: break;
            case CharClass::Hyphen:
                if (previous != CharClass::Letter || i + 1 == size || ClassOf(text[i + 1]) != CharClass::Letter)
                    return -1;
                return i + 1;
            case CharClass::Dash:
            case CharClass::Other: return -1;
        }
        previous = current;
    }
    return size;
}

}  // namespace

WordWidths::WordWidths(const QFont& font)
    : font_(font),
      metrics_(font),
      spaceWidth_(qRound(metrics_.horizontalAdvance(QChar(kSpace)) * kFixedUnitsPerPixel)) {}

int WordWidths::Width(QStringView word) {
    const auto found = words_.constFind(word);
    if (found != words_.constEnd()) return *found;
    const int width = qRound(metrics_.horizontalAdvance(word.toString()) * kFixedUnitsPerPixel);
    words_.insert(word, width);
    return width;
}

int WordWidths::Overhang(QChar c) {
    const auto found = overhangs_.constFind(c.unicode());
    if (found != overhangs_.constEnd()) return *found;
    const int overhang = std::max(-ToFixed(metrics_.rightBearing(c)), 0);
    overhangs_.insert(c.unicode(), overhang);
    return overhang;
}

bool WordWidths::JoinsWithoutKerning(QChar a, QChar b) {
    const uint32_t key = static_cast<uint32_t>(a.unicode()) << 16 | b.unicode();
    const auto found = joins_.constFind(key);
    if (found != joins_.constEnd()) return *found;
    const QChar pair[] = {a, b};
    const auto fixedWidth = [this](const QString& text) {
        return qRound(metrics_.horizontalAdvance(text) * kFixedUnitsPerPixel);
    };
    const bool joins = fixedWidth(QString(a)) + fixedWidth(QString(b)) == fixedWidth(QString(pair, 2));
    joins_.insert(key, joins);
    return joins;
}

qsizetype BreakIntoLines(QStringView text, qsizetype from, WordWidths& widths, qreal firstWidth, qreal otherWidth,
                         std::vector<int32_t>& starts) {
    const qsizetype size = text.size();
    const int spaceWidth = widths.SpaceWidth();
    qsizetype lineStart = from;
    const auto unsure = [&] {
        starts.pop_back();  // the line's own start
        return lineStart;
    };
    int lineWidth = ToFixed(from == 0 ? firstWidth : otherWidth);
    int filled = 0;         // the width of the line's words and the spaces between them
    bool lineEmpty = true;  // nothing placed on the line yet
    int pendingSpaces = 0;  // spaces behind the last word placed, not yet counted
    starts.push_back(static_cast<int32_t>(from));

    qsizetype i = from;
    QChar previousLast;  // the last character of the line before i that is not a space, if any
    while (i < size && text[i] == kSpace) {
        if (i > from && !widths.JoinsWithoutKerning(kSpace, kSpace)) return unsure();
        pendingSpaces += spaceWidth;
        ++i;
    }
    while (i < size) {
        if (pendingSpaces > 0) {
            if (!previousLast.isNull() && !widths.JoinsWithoutKerning(previousLast, kSpace)) return unsure();
            if (!widths.JoinsWithoutKerning(kSpace, text[i])) return unsure();
        } else if (!previousLast.isNull() && !widths.JoinsWithoutKerning(previousLast, text[i])) {
            return unsure();
        }
        const qsizetype end = WordEnd(text, i);
        if (end < 0) return unsure();
        const QStringView word = text.sliced(i, end - i);
        const int wordWidth = widths.Width(word);
        const int overhang = widths.Overhang(text[end - 1]);

        if (!lineEmpty) {
            // QTextLayout moves the word to the next line when it, with the spaces before it
            // and the overhang of its last glyph, passes the line's width.
            const int wanted = filled + pendingSpaces + wordWidth;
            if (wanted > lineWidth + kUnsureMargin) {
                lineStart = i;
                starts.push_back(static_cast<int32_t>(i));
                lineWidth = ToFixed(otherWidth);
                filled = 0;
                pendingSpaces = 0;
                lineEmpty = true;
                previousLast = QChar();
            } else if (wanted + overhang + kUnsureMargin <= lineWidth) {
                filled = wanted;
            } else {
                return unsure();
            }
        }
        if (lineEmpty) {
            // The first word of a line stays on it; one too wide would be broken inside.
            if (filled + pendingSpaces + wordWidth + overhang + kUnsureMargin > lineWidth) return unsure();
            filled += pendingSpaces + wordWidth;
            lineEmpty = false;
        }
        pendingSpaces = 0;
        previousLast = text[end - 1];
        i = end;
        for (qsizetype spaces = 0; i < size && text[i] == kSpace; ++i, ++spaces) {
            if (spaces > 0 && !widths.JoinsWithoutKerning(kSpace, kSpace)) return unsure();
            pendingSpaces += spaceWidth;
        }
        if (pendingSpaces + kUnsureMargin >= lineWidth)
            return unsure();  // spaces wider than a line are broken among themselves
    }
    return size;
}
