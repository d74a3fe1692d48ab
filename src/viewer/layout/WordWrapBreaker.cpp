#include "viewer/layout/WordWrapBreaker.h"

#include <algorithm>
#include <string_view>

namespace {

using Kind = CharacterWidths::Kind;

// A line whose filled width comes this close to its width (in 1/64 pixel) is left to
// QTextLayout: rounding there is not ours to guess.
constexpr int kUnsureMargin = 2;
// QTextLayout shapes a run of one script in items of at most this many characters.
constexpr qsizetype kMaxItemLength = 4096;

constexpr char16_t kSpace = u' ';
constexpr char16_t kTab = u'\t';
constexpr char16_t kHyphen = u'-';
constexpr char16_t kEnDash = u'\u2013';
constexpr char16_t kEmDash = u'\u2014';
constexpr char16_t kEllipsis = u'\u2026';
constexpr char16_t kLeftGuillemet = u'\u00AB';
constexpr char16_t kRightGuillemet = u'\u00BB';
constexpr char16_t kLineSeparator = u'\u2028';
constexpr char16_t kParagraphSeparator = u'\u2029';
constexpr char16_t kObjectReplacement = u'\uFFFC';
constexpr char16_t kNoBreakSpace = u'\u00A0';
constexpr char16_t kSection = u'\u00A7';
constexpr char16_t kCopyright = u'\u00A9';
constexpr char16_t kPlusMinus = u'\u00B1';
constexpr char16_t kNumero = u'\u2116';
// Letters below the Armenian block: Latin, Greek and Cyrillic, all of them alphabetic for
// line breaking.
constexpr char16_t kFirstNonAlphabeticScript = u'\u0530';

// The blocks of CJK ideographs in the basic plane: extension A, the unified ideographs, the
// compatibility ideographs.
constexpr char16_t kIdeographBlocks[][2] = {{u'\u3400', u'\u4DBF'}, {u'\u4E00', u'\u9FFF'}, {u'\uF900', u'\uFAFF'}};
// CJK punctuation that no line starts with (full stops, commas, closing brackets) and that
// no line ends with (opening brackets).
constexpr char16_t kIdeographicClosing[] =
    u"\u3001\u3002\u3009\u300B\u300D\u300F\u3011\u3015"
    u"\uFF01\uFF09\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F";
constexpr char16_t kIdeographicOpening[] = u"\u3008\u300A\u300C\u300E\u3010\u3014\uFF08";

bool IsIdeograph(char16_t u) {
    return std::any_of(std::begin(kIdeographBlocks), std::end(kIdeographBlocks),
                       [u](const char16_t(&block)[2]) { return u >= block[0] && u <= block[1]; });
}

bool IsOneOf(char16_t u, std::u16string_view set) { return set.find(u) != std::u16string_view::npos; }

Kind BreakKindOf(QChar c) {
    const char16_t u = c.unicode();
    if (IsIdeograph(u)) return Kind::Ideograph;
    if (IsOneOf(u, kIdeographicClosing)) return Kind::IdeographicClosing;
    if (IsOneOf(u, kIdeographicOpening)) return Kind::IdeographicOpening;
    if (u == kSpace) return Kind::Space;
    if (u == kTab) return Kind::Tab;
    if (u >= u'0' && u <= u'9') return Kind::Digit;
    if (u < kFirstNonAlphabeticScript && c.isLetter()) return Kind::Letter;
    switch (u) {
        // Symbols that break as letters do (but for some behind a slash).
        case u'#':
        case u'&':
        case u'*':
        case u'<':
        case u'=':
        case u'>':
        case u'@':
        case u'^':
        case u'_':
        case u'`':
        case u'~':
        case kSection:
        case kCopyright: return Kind::Letter;
        case u'"':
        case u'\'':
        case u'(':
        case u'[':
        case u'{':
        case kLeftGuillemet:
        case kRightGuillemet: return Kind::Quote;
        case u'.':
        case u',':
        case u':':
        case u';': return Kind::Separator;
        case u'!':
        case u'?':
        case u')':
        case u']':
        case u'%':
        case kEllipsis: return Kind::Closing;
        case kHyphen: return Kind::Hyphen;
        case kEnDash:
        case kEmDash: return Kind::Dash;
        case kNoBreakSpace: return Kind::Glue;
        case u'/': return Kind::Slash;
        case u'+':
        case u'$':
        case u'\\':
        case kPlusMinus:
        case kNumero: return Kind::Prefix;
        default: return Kind::Other;
    }
}

bool IsWordCharacter(Kind kind) { return kind == Kind::Letter || kind == Kind::Digit; }

// Whether a word ends behind a character of kind followed by one of kind next: before a
// space or a tab, behind a hyphen, a dash or a slash before a letter, between
// ideographs. It runs for every character: the kinds are in an order that makes it a few
// comparisons of ranges.
bool EndsWord(Kind kind, Kind next) {
    static_assert(static_cast<int>(Kind::Tab) == static_cast<int>(Kind::Space) + 1 &&
                  static_cast<int>(Kind::Dash) == static_cast<int>(Kind::Hyphen) + 1 &&
                  static_cast<int>(Kind::Ideograph) == static_cast<int>(Kind::Dash) + 1 &&
                  static_cast<int>(Kind::IdeographicClosing) == static_cast<int>(Kind::Ideograph) + 1);
    if (next == Kind::Space || next == Kind::Tab) return true;
    if (kind < Kind::Hyphen || kind > Kind::IdeographicClosing) return kind == Kind::Slash && next == Kind::Letter;
    return (kind <= Kind::Dash && next == Kind::Letter) || next == Kind::Ideograph || next == Kind::IdeographicOpening;
}

// Whether the characters before at are a number as QTextLayout finds one: a digit, then
// digits, full stops, commas, colons, semicolons, slashes or spaces ("1.5", "1 /2"). It
// starts none at the text's first character ("9.3" there breaks behind the full stop).
bool InNumber(QStringView text, qsizetype at) {
    for (qsizetype i = at - 1; i > 0; --i) {
        const char16_t u = text[i].unicode();
        if (u >= u'0' && u <= u'9') return true;
        if (!IsOneOf(u, u".,:;/ ")) return false;
    }
    return false;
}

bool IsIdeographic(Kind kind) {
    return kind == Kind::Ideograph || kind == Kind::IdeographicClosing || kind == Kind::IdeographicOpening;
}

// Characters that QTextLayout shapes in an item of their own.
bool IsShapedApart(char32_t code) {
    return code == kTab || code == kLineSeparator || code == kParagraphSeparator || code == kObjectReplacement;
}

// The tab stop that a tab at x goes on to, as QTextLayout finds it: its division in fixed
// point rounds, so an x a little below a stop goes on to the one behind it.
int NextTabStop(int x, int tabStop) {
    const int64_t quotient = (int64_t{x} * kFixedUnitsPerPixel + tabStop / 2) / tabStop;
    return static_cast<int>((quotient / kFixedUnitsPerPixel + 1) * tabStop);
}

}  // namespace

CharacterWidths::CharacterWidths(const QFont& font) : measurer_(font) {
    indices_.fill(kUnseen);
    for (std::atomic<uint64_t>& states : pairStates_) states.store(0, std::memory_order_relaxed);
    for (std::atomic<int8_t>& ligature : ligatures_) ligature.store(-1, std::memory_order_relaxed);
    Measure(QChar(kTab));  // kTabIndex
}

void CharacterWidths::CanMeasure(NotMeasured::What what, Index a, Index b, QStringView text) {
    if (frozen_) throw NotMeasured{this, what, a, b, text.toString()};
}

void CharacterWidths::MeasureWanted(const NotMeasured& wanted) {
    switch (wanted.what) {
        case NotMeasured::What::Character: IndexOf(wanted.text.front()); break;
        case NotMeasured::What::Pair: Pair(wanted.a, wanted.b); break;
        case NotMeasured::What::Ligature: Ligates(wanted.a, wanted.b); break;
        case NotMeasured::What::Chain: ChainCorrection(wanted.text); break;
        case NotMeasured::What::JoinedOverhang:
            JoinedOverhang(wanted.text);
            // Where such a chain ends, its correction is asked for next ("ffi", "ff."): measured
            // now, so that the paragraph is not given up once more for it.
            if (wanted.text.size() > 2 && !wanted.text.contains(QChar(kSpace))) ChainCorrection(wanted.text);
            break;
    }
}

CharacterWidths::Index CharacterWidths::Measure(QChar c) {
    CanMeasure(NotMeasured::What::Character, 0, 0, QStringView(&c, 1));
    const Kind kind = BreakKindOf(c);
    if (kind == Kind::Other || (count_ >= kUnseen && !(kind == Kind::Ideograph && ideographs_ != 0)))
        return indices_[c.unicode()] = 0;
    Character character;
    character.kind = kind;
    character.script = static_cast<uint8_t>(c.script());
    if (kind != Kind::Tab) {  // a tab's width is where it stands in its line
        character.advance = measurer_.Width(QStringView(&c, 1));
        character.overhang = static_cast<int16_t>(std::min(measurer_.Overhang(c), INT16_MAX - 1));
    }
    if (kind == Kind::Ideograph && ideographs_ != 0) {
        const Character& shared = characters_[ideographs_];
        const bool same = character.advance == shared.advance && character.overhang == shared.overhang &&
                          character.script == shared.script;
        return indices_[c.unicode()] = same ? ideographs_ : 0;
    }
    const auto index = static_cast<Index>(count_++);
    characters_[index] = character;
    codes_[index] = c.unicode();
    if (kind == Kind::Ideograph) ideographs_ = index;
    if (kind == Kind::Ideograph || kind == Kind::Tab) {
        // No correction and no ligature with any neighbour (a tab is shaped apart).
        for (int other = 0; other < kMaxCharacters; ++other) {
            if (!PairMeasured(index, static_cast<Index>(other)))
                SetPairState(index, static_cast<Index>(other), kZeroPair);
            if (!PairMeasured(static_cast<Index>(other), index))
                SetPairState(static_cast<Index>(other), index, kZeroPair);
            ligatures_[index * kMaxCharacters + other].store(0, std::memory_order_relaxed);
            ligatures_[other * kMaxCharacters + index].store(0, std::memory_order_relaxed);
        }
    }
    return indices_[c.unicode()] = index;
}

int CharacterWidths::MeasurePair(Index a, Index b) {
    CanMeasure(NotMeasured::What::Pair, a, b, {});
    const int correction = CorrectionWith(a, b, measurer_);
    StorePair(a, b, correction);
    return correction;
}

int CharacterWidths::CorrectionWith(Index a, Index b, const FontMeasurer& measurer) const {
    const QChar pair[] = {QChar(codes_[a]), QChar(codes_[b])};
    const int correction = measurer.Width(QStringView(pair, 2)) - Advance(a) - Advance(b);
    return correction < -kUnknownPair || correction > kUnknownPair ? kUnknownPair : correction;
}

void CharacterWidths::StorePair(Index a, Index b, int correction) {
    pairs_[a * kMaxCharacters + b].store(static_cast<int16_t>(correction), std::memory_order_relaxed);
    SetPairState(a, b, correction == 0 ? kZeroPair : kCorrectedPair);
}

void CharacterWidths::MeasurePairWith(Index a, Index b, const FontMeasurer& measurer) {
    // Whether it is a ligature is stored before its state, which tells other threads it is there.
    const int correction = CorrectionWith(a, b, measurer);
    if (correction != 0 && correction != kUnknownPair)
        ligatures_[a * kMaxCharacters + b].store(measurer.MakeOneGlyph(QChar(codes_[a]), QChar(codes_[b])) ? 1 : 0,
                                                 std::memory_order_relaxed);
    StorePair(a, b, correction);
}

QString CharacterWidths::Characters() const {
    QString characters;
    for (int index = kTabIndex + 1; index < count_; ++index) characters += QChar(codes_[index]);
    return characters;
}

bool CharacterWidths::Ligates(Index a, Index b) {
    std::atomic<int8_t>& ligature = ligatures_[a * kMaxCharacters + b];
    int8_t known = ligature.load(std::memory_order_relaxed);
    if (known < 0) {
        CanMeasure(NotMeasured::What::Ligature, a, b, {});
        known = measurer_.MakeOneGlyph(QChar(codes_[a]), QChar(codes_[b])) ? 1 : 0;
        ligature.store(known, std::memory_order_relaxed);
    }
    return known == 1;
}

int CharacterWidths::ChainCorrection(QStringView chain) {
    const QString key = chain.toString();
    const auto found = chains_.constFind(key);
    if (found != chains_.constEnd()) return *found;
    CanMeasure(NotMeasured::What::Chain, 0, 0, chain);
    int modelled = 0;
    for (qsizetype i = 0; i < chain.size(); ++i) {
        const Index index = IndexOf(chain[i]);
        modelled += Advance(index) + (i + 1 < chain.size() ? Pair(index, IndexOf(chain[i + 1])) : 0);
    }
    const int correction = measurer_.Width(chain) - modelled;
    chains_.insert(key, correction);
    return correction;
}

int CharacterWidths::JoinedOverhang(QStringView joined) {
    const QString key = joined.toString();
    const auto found = joinedOverhangs_.constFind(key);
    if (found != joinedOverhangs_.constEnd()) return *found;
    CanMeasure(NotMeasured::What::JoinedOverhang, 0, 0, joined);
    const int overhang = std::max(measurer_.LineWidth(key) - measurer_.Width(joined), 0);
    joinedOverhangs_.insert(key, overhang);
    return overhang;
}

void ShapingItemStarts(QStringView text, const CharacterWidths& widths, const std::vector<int32_t>& breaks,
                       std::vector<int32_t>& starts) {
    starts.clear();
    const qsizetype size = text.size();
    // As QTextLayout itemizes: characters of no script of their own (spaces, digits,
    // punctuation) and marks go with the script before them, or with the first script at
    // the start; then a run of one script is cut into items of at most kMaxItemLength.
    // The items around tabs are not listed (a tab has no correction with its neighbours),
    // so that a run of tabs does not list two for each.
    int script = QChar::Script_Common;
    qsizetype itemStart = 0;
    bool previousApart = false;
    bool previousTab = false;
    for (qsizetype i = 0; i < size;) {
        const qsizetype at = i;
        const CharacterWidths::Index index = widths.IndexIfMeasured(text[i]);
        int characterScript = QChar::Script_Common;
        bool mark = false;
        bool apart = false;
        bool tab = false;
        if (index > CharacterWidths::kTabIndex) {
            characterScript = widths.ScriptOf(index);
            ++i;
            // Most characters go on in the item of the one before.
            if (!previousApart && (characterScript <= QChar::Script_Common || characterScript == script) &&
                at - itemStart < kMaxItemLength)
                continue;
        } else {
            char32_t code = text[i].unicode();
            if (text[i].isHighSurrogate() && i + 1 < size && text[i + 1].isLowSurrogate()) {
                code = QChar::surrogateToUcs4(text[i], text[i + 1]);
                ++i;
            }
            ++i;
            characterScript = QChar::script(code);
            const QChar::Category category = QChar::category(code);
            mark = category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
                   category == QChar::Mark_Enclosing;
            apart = IsShapedApart(code);
            tab = code == kTab;
        }
        bool newScript = false;
        if (characterScript > QChar::Script_Common && characterScript != script && !mark) {
            newScript = script > QChar::Script_Common;
            script = characterScript;
        }
        const bool full = at - itemStart >= kMaxItemLength;
        if (at > 0 && (newScript || apart || previousApart || full)) {
            if (newScript || full || (apart && !tab) || (previousApart && !previousTab))
                starts.push_back(static_cast<int32_t>(at));
            itemStart = at;
        }
        previousApart = apart;
        previousTab = tab;
    }
    for (const int32_t at : breaks)
        if (at > 0 && at < size) starts.push_back(at);
    if (!breaks.empty()) {
        std::sort(starts.begin(), starts.end());
        starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    }
}

namespace {

// What reading one character tells.
struct Step {
    Kind kind;
    Kind next;       // of the character behind it; Space at the end of the text
    int advance;     // in the context of the next character
    int overhang;    // of its glyph
    bool corrected;  // it and the next character have a correction (kerning or a ligature)
};

// The font of the character at i.
CharacterWidths& FontAt(const std::vector<FontSpan>& fonts, qsizetype i) {
    const auto after = std::upper_bound(fonts.begin(), fonts.end(), i,
                                        [](qsizetype at, const FontSpan& span) { return at < span.start; });
    return *std::prev(after)->widths;
}

// Reads a paragraph character by character: each character's kind and its advance in its
// font in the context of the next one, within the shaping items QTextLayout makes.
class CharacterReader {
public:
    CharacterReader(QStringView text, const std::vector<FontSpan>& fonts, const std::vector<int32_t>& itemStarts)
        : text_(text), fonts_(fonts), itemStarts_(itemStarts) {}

    qsizetype Position() const { return position_; }
    bool AtEnd() const { return position_ == text_.size(); }
    Kind CurrentKind() const { return widths_->KindOf(index_); }
    // Of the character before Position(); Space at the start.
    Kind PreviousKind() const { return previousKind_; }

    // Goes to i; what came before i only matters through the pair that ends at i. False
    // when that pair is not known.
    bool StartAt(qsizetype i) {
        position_ = i;
        nextItem_ = std::upper_bound(itemStarts_.begin(), itemStarts_.end(), i);
        nextFont_ = std::upper_bound(fonts_.begin(), fonts_.end(), i,
                                     [](qsizetype at, const FontSpan& span) { return at < span.start; });
        widths_ = std::prev(nextFont_)->widths;
        index_ = i < text_.size() ? widths_->IndexOf(text_[i]) : 0;
        previousKind_ = Kind::Space;
        if (i > 0) {
            CharacterWidths& before = FontAt(fonts_, i - 1);
            previousKind_ = before.KindOf(before.IndexOf(text_[i - 1]));
        }
        correctedPairs_ = 0;
        chainLigates_ = false;
        // A pair within one shaping item is in one font.
        if (i == 0 || i == text_.size() || index_ == 0 || StartsItem(i)) return true;
        const CharacterWidths::Index before = widths_->IndexOf(text_[i - 1]);
        if (before == 0) return false;
        const int correction = widths_->Pair(before, index_);
        if (correction == CharacterWidths::kUnknownPair) return false;
        if (correction != 0) {
            correctedPairs_ = 1;
            chainLigates_ = widths_->Ligates(before, index_);
        }
        return true;
    }

    // Whether the characters at i - 1 and i make one glyph, which QTextLayout never breaks.
    bool LigatureAt(qsizetype i) {
        if (i == 0 || i == text_.size() || StartsItem(i)) return false;
        CharacterWidths& widths = FontAt(fonts_, i);
        const CharacterWidths::Index before = widths.IndexOf(text_[i - 1]);
        const CharacterWidths::Index after = widths.IndexOf(text_[i]);
        return before == 0 || after == 0 || widths.Ligates(before, after);
    }

    // Reads the character at Position() and moves behind it. Its advance takes in the
    // correction of the pair it starts and of a chain of ligatures that ends at it; false
    // when that cannot be known for sure. Inlined into its loops: it runs for every character.
    Q_ALWAYS_INLINE bool Read(Step& step) {
        CharacterWidths& widths = *widths_;
        const CharacterWidths::Index index = index_;
        const qsizetype next = position_ + 1;
        step.kind = widths.KindOf(index);
        previousKind_ = step.kind;
        step.advance = widths.Advance(index);
        step.overhang = widths.Overhang(index);
        step.corrected = false;
        position_ = next;
        if (next == text_.size()) {
            step.next = Kind::Space;
            index_ = 0;
        } else if (nextItem_ == itemStarts_.end() || *nextItem_ != next) {
            const CharacterWidths::Index nextIndex = widths.IndexOf(text_[next]);
            index_ = nextIndex;
            step.next = widths.KindOf(nextIndex);
            if (nextIndex == 0) return false;
            const int correction = widths.Pair(index, nextIndex);
            if (correction == CharacterWidths::kUnknownPair) return false;
            step.advance += correction;
            step.corrected = correction != 0;
        } else {
            // Shaped apart: no correction between them, and maybe in another font.
            ++nextItem_;
            if (nextFont_ != fonts_.end() && nextFont_->start == next) widths_ = (nextFont_++)->widths;
            index_ = widths_->IndexOf(text_[next]);
            step.next = widths_->KindOf(index_);
        }
        if (chainLigates_) {
            // The last glyph may be a ligature, and a chain of three or more characters
            // shaped together ("ffi") need not be as wide as its pairs say.
            const qsizetype first = next - 1 - correctedPairs_;
            step.overhang = widths.JoinedOverhang(
                text_.sliced(std::max(first, next - kLigatureReach), next - std::max(first, next - kLigatureReach)));
            if (!step.corrected && correctedPairs_ >= 2) {
                const QStringView chain = text_.sliced(first, correctedPairs_ + 1);
                if (chain.contains(QChar(kSpace))) return false;
                step.advance += widths.ChainCorrection(chain);
            }
        }
        if (step.corrected) {
            chainLigates_ = chainLigates_ || widths.Ligates(index, index_);
            ++correctedPairs_;
        } else {
            chainLigates_ = false;
            correctedPairs_ = 0;
        }
        return true;
    }

private:
    // The characters that the glyph of a ligature may stand for, at most.
    static constexpr qsizetype kLigatureReach = 4;

    bool StartsItem(qsizetype i) const { return std::binary_search(itemStarts_.begin(), itemStarts_.end(), i); }

    QStringView text_;
    const std::vector<FontSpan>& fonts_;
    const std::vector<int32_t>& itemStarts_;
    qsizetype position_ = 0;
    CharacterWidths* widths_ = nullptr;  // the font of the character at position_
    CharacterWidths::Index index_ = 0;   // of the character at position_, in its font
    Kind previousKind_ = Kind::Space;
    std::vector<int32_t>::const_iterator nextItem_;   // the first item start behind position_
    std::vector<FontSpan>::const_iterator nextFont_;  // the first font span behind position_
    int correctedPairs_ = 0;                          // consecutive corrected pairs that end at position_
    bool chainLigates_ = false;                       // whether one of them is a ligature
};

}  // namespace

qsizetype BreakIntoLines(QStringView text, qsizetype from, const std::vector<FontSpan>& fonts,
                         const std::vector<int32_t>& itemStarts, const LineWidths& widths,
                         std::vector<int32_t>& starts) {
    const qsizetype size = text.size();
    CharacterReader reader(text, fonts, itemStarts);
    const int tabStop = qRound(widths.tabStop * kFixedUnitsPerPixel);
    qsizetype lineStart = from;
    int lineWidth = ToFixed(from == 0 ? widths.first : widths.other);
    int filled = 0;         // the width of the line's words and the spaces between them
    int pendingSpaces = 0;  // spaces behind the last word placed (or at the paragraph's start)
    bool lineEmpty = true;  // nothing placed on the line yet
    starts.push_back(static_cast<int32_t>(from));
    const auto unsure = [&] {
        starts.pop_back();  // the line's own start
        return lineStart;
    };
    const auto startLine = [&](qsizetype at) {
        lineStart = at;
        starts.push_back(static_cast<int32_t>(at));
        lineWidth = ToFixed(widths.other);
        filled = 0;
        pendingSpaces = 0;
        lineEmpty = true;
    };

    // Where QTextLayout breaks a word too long for an empty line (but for spaces at the
    // paragraph's start), read from wordStart to at least the character that passes the
    // line: before the first character that, with the overhang of its glyph, does not fit,
    // or behind the word's first character; -1 when that is not sure. It never breaks a
    // ligature.
    const auto breakInside = [&](qsizetype wordStart, int room) -> qsizetype {
        CharacterReader inside(text, fonts, itemStarts);
        if (!inside.StartAt(wordStart)) return -1;
        int width = 0;
        for (Step character{}; inside.Read(character);) {
            const qsizetype i = inside.Position() - 1;
            width += character.advance;
            if (width + character.overhang + kUnsureMargin <= room) continue;
            if (width + character.overhang <= room + kUnsureMargin) return -1;
            const qsizetype at = i > wordStart ? i : i + 1;
            return inside.LigatureAt(at) ? -1 : at;
        }
        return -1;
    };

    if (!reader.StartAt(from)) return unsure();
    Step step{};
    while (!reader.AtEnd()) {
        // The spaces and tabs in front of the word.
        for (;;) {
            while (!reader.AtEnd() && reader.CurrentKind() == Kind::Space) {
                if (!reader.Read(step)) return unsure();
                pendingSpaces += step.advance;
            }
            if (reader.AtEnd() || reader.CurrentKind() != Kind::Tab) break;
            if (!reader.Read(step)) return unsure();
            // A tab places the spaces before it on the line, unless they pass its end (then
            // the line ends before the tab), and goes on to the next tab stop. One that
            // passes the end of a line that holds anything, spaces too, stays on it, and
            // the line ends behind it.
            if (tabStop <= 0) return unsure();
            const int x = filled + pendingSpaces;
            if (std::abs(x - lineWidth) <= kUnsureMargin) return unsure();
            if (!lineEmpty && x > lineWidth) {
                startLine(reader.Position() - 1);
                if (!reader.StartAt(lineStart)) return unsure();
                continue;
            }
            const bool holds = !lineEmpty || pendingSpaces > 0;
            const int end = NextTabStop(x, tabStop);
            if (end != NextTabStop(x - kUnsureMargin, tabStop) || end != NextTabStop(x + kUnsureMargin, tabStop) ||
                std::abs(end - lineWidth) <= kUnsureMargin)
                return unsure();
            filled = end;
            pendingSpaces = 0;
            lineEmpty = false;
            if (holds && end > lineWidth && !reader.AtEnd()) startLine(reader.Position());
        }
        if (pendingSpaces + kUnsureMargin >= lineWidth)
            return unsure();  // spaces wider than a line are broken among themselves
        if (reader.AtEnd()) break;

        // The word from here: up to a space, behind a hyphen or a dash, or the end; read
        // only as far as it can fit on the line.
        qsizetype wordStart = reader.Position();  // or where a word too long for a line goes on
        Kind previous = reader.PreviousKind();
        int word = 0;
        int room = lineWidth - filled - pendingSpaces;  // what the word may take
        for (;;) {
            const qsizetype i = reader.Position();
            if (!reader.Read(step)) return unsure();
            switch (step.kind) {
                case Kind::Letter:
                case Kind::Digit:
                    if (previous == Kind::Closing) return unsure();  // "a!b": break rules we do not follow
                    break;
                case Kind::Quote:
                case Kind::Closing:
                    if (previous == Kind::Prefix) return unsure();  // "+(": a break between them
                    break;
                case Kind::Glue:
                case Kind::Separator: break;
                case Kind::Slash:
                    // "a/(", "a/+": a break between them; "1/<": none
                    if (step.next == Kind::Quote || step.next == Kind::Prefix ||
                        (i + 1 < text.size() && IsOneOf(text[i + 1].unicode(), u"<=>~")))
                        return unsure();
                    break;
                case Kind::Prefix:
                    // Breaks behind punctuation before it, and before some after it ("C+|+").
                    if (!(IsWordCharacter(previous) || previous == Kind::Quote || previous == Kind::Glue ||
                          previous == Kind::Space || previous == Kind::Tab) ||
                        !(IsWordCharacter(step.next) || step.next == Kind::Glue || step.next == Kind::Space ||
                          step.next == Kind::Tab || step.next == Kind::Separator || step.next == Kind::Slash ||
                          step.next == Kind::Hyphen))
                        return unsure();
                    break;
                case Kind::Hyphen:
                    // No break before it; one behind it before a letter ("кто-то", "Ж.-Ж.",
                    // "--help"), none before a digit, which QTextLayout keeps with it ("90-60",
                    // "-5"). Hyphens standing alone behind a space or a tab are a dash, not broken
                    // among themselves.
                    if (step.next == Kind::Letter || step.next == Kind::Digit) {
                        if (!(IsWordCharacter(previous) || previous == Kind::Separator || previous == Kind::Hyphen ||
                              previous == Kind::Quote || previous == Kind::Glue || previous == Kind::Space ||
                              previous == Kind::Tab))
                            return unsure();
                    } else if ((step.next != Kind::Space && step.next != Kind::Hyphen && step.next != Kind::Separator &&
                                step.next != Kind::Closing) ||
                               (i == wordStart && previous != Kind::Space && previous != Kind::Tab)) {
                        return unsure();
                    }
                    break;
                case Kind::Dash:
                    // Standing alone, or behind a no-break space ("слово\u00A0— слово")
                    if (!((i == wordStart && previous == Kind::Space) || previous == Kind::Glue) ||
                        step.next != Kind::Space)
                        return unsure();
                    break;
                case Kind::Ideograph:
                case Kind::IdeographicOpening:
                case Kind::IdeographicClosing:
                    // Beside other characters, or punctuation that the rules keep with what
                    // stands across spaces: rules we do not follow.
                    if (!(IsIdeographic(previous) ||
                          (previous == Kind::Space && step.kind != Kind::IdeographicClosing)) ||
                        !(IsIdeographic(step.next) ||
                          (step.next == Kind::Space && step.kind != Kind::IdeographicOpening)))
                        return unsure();
                    break;
                case Kind::Space:
                case Kind::Tab:
                case Kind::Other: return unsure();
            }
            previous = step.kind;
            word += step.advance;
            // Also a full stop, comma or slash before a digit that goes on no number ("a.|5",
            // "a/|1"; none in "1.5").
            const bool endsWord =
                EndsWord(step.kind, step.next) || ((step.kind == Kind::Separator || step.kind == Kind::Slash) &&
                                                   step.next == Kind::Digit && !InNumber(text, i + 1));
            // QTextLayout keeps a word on the line when it, with the spaces before it and the
            // overhang of its last glyph, stays within the line's width; the first
            // character of a line (but for spaces at the paragraph's start) stays on it in
            // any case, with the spaces behind it when it is the whole word.
            const bool passes =
                word > room + kUnsureMargin || (endsWord && word + step.overhang > room + kUnsureMargin);
            const bool first = lineEmpty && i == wordStart;  // the line's first character but spaces
            if (passes && !(first && endsWord)) {
                // A word alone on its line that fits but for the overhang of its last glyph:
                // whether QTextLayout keeps it whole depends on what the line ends with
                // (the glyph before the next word, the paragraph's end).
                if (lineEmpty && endsWord && word <= room + kUnsureMargin) return unsure();
                // The word goes to the next line whole and is read again there, or, on a
                // line of its own already (behind the spaces at the paragraph's start, if
                // any), is broken inside.
                const qsizetype restart = lineEmpty ? breakInside(wordStart, room) : wordStart;
                if (restart < 0) return unsure();
                startLine(restart);
                if (!reader.StartAt(restart)) return unsure();
                wordStart = restart;
                previous = reader.PreviousKind();
                word = 0;
                room = lineWidth;
                continue;
            }
            if (!endsWord) continue;
            if (!first && word + step.overhang + kUnsureMargin > room) return unsure();
            break;
        }
        filled += pendingSpaces + word;
        pendingSpaces = 0;
        lineEmpty = false;
    }
    return size;
}
