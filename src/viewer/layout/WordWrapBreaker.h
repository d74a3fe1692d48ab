#pragma once
// Line breaking of a paragraph exactly where QTextLayout breaks it with word wrap, without
// shaping the paragraph. Each distinct character of a font is measured once, and each
// distinct pair of neighbours once (kerning and ligatures show as a pair whose width is not
// the sum of its characters; a corrected pair is shaped once more to tell a ligature, which
// is never broken, and a chain of three such as "ffi" is measured whole); a line's width is
// then the sum of its characters' advances in the context of their neighbours, in
// QTextLayout's units (1/64 pixel), within the shaping items QTextLayout would make (a
// script's run, cut every 4096 characters, tabs apart, format runs apart). A paragraph of
// several fonts (bold, italic, other sizes) has each format run measured in its own font:
// QTextLayout shapes each run apart, so there is no kerning across a change of font. So
// the cost grows with the number of characters, not of distinct words. It takes on only
// text whose break opportunities it knows for sure (spaces; letters, digits and common
// punctuation; no-break spaces, slashes, signs before numbers and numbers; a hyphen
// between letters or before a digit; a dash or hyphens standing alone; CJK ideographs and
// their punctuation; tabs), and stops at a line that ends too close to its width to
// be sure, or holds anything else; the caller then has QTextLayout break that line and
// goes on behind it. A run too long for a line is broken inside, where QTextLayout breaks
// it.

#include "viewer/layout/FontMeasurer.h"

#include <QFont>
#include <QHash>
#include <QString>
#include <QStringView>
#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

// The advances of the characters of one font and the corrections of pairs and longer
// chains of them, each measured once, when first asked for, on one thread. To break on
// several threads, what the text holds is measured first (its pairs on several threads,
// each with a measurer of the font of its own) and the tables are frozen: then they are
// only read, from any thread, and asking for anything not measured yet throws
// NotMeasured, which tells what to measure once they are thawed.
class CharacterWidths {
public:
    // How a character takes part in line breaking, for the characters taken on.
    enum class Kind : uint8_t {
        Other,  // not taken on: its line is left to QTextLayout
        Space,
        Tab,     // to the next tab stop; where that passes the line's end, the line ends behind it
        Letter,  // no break between letters and digits
        Digit,
        Quote,  // quotation marks and an opening parenthesis: no break on either side
        // Full stops, commas, colons and semicolons: as Closing, but a letter may follow,
        // with no break between them ("А.С.Пушкин", "да,да").
        Separator,
        Closing,  // other punctuation that ends a word: may be followed only by more of it, a quote or a space
        // No break before it, one behind it before a letter: taken on between letters (or
        // a full stop and a letter: "Ж.-Ж."), at a word's end before a space, and as a dash
        // where hyphens stand alone behind a space ("слово - слово", "-- Автор").
        Hyphen,
        Dash,  // taken on standing alone between spaces
        // CJK ideographs, with a break opportunity between two of them (as Unicode's line
        // breaking rules give); taken on among themselves, their punctuation and spaces.
        // They have no kerning among themselves (they are set on a square body), and a
        // font's ideographs all share one index: one that is not as wide as the first
        // one is not taken on.
        Ideograph,
        IdeographicClosing,  // full stops, commas and closing brackets: no break before
        IdeographicOpening,  // opening brackets: no break behind
        // The no-break space: no break on either side (but behind a hyphen or a dash), and
        // as wide as it is at a line's end, unlike a space.
        Glue,
        // No break before it; one behind it before a letter ("к/ф"), none before a digit in
        // a number ("1/2").
        Slash,
        // Signs that go before a number ("+", "$", "№"): no break between them and a letter
        // or a digit on either side.
        Prefix,
    };
    // A character's place in the tables; 0 for one not taken on.
    using Index = uint8_t;
    static constexpr Index kTabIndex = 1;       // the tab's, given out first
    static constexpr int kMaxCharacters = 256;  // distinct characters a font's tables hold, 0 included

    // Thrown by a frozen table asked for what it has not measured, which MeasureWanted
    // measures.
    struct NotMeasured {
        enum class What : uint8_t { Character, Pair, Ligature, Chain, JoinedOverhang };
        CharacterWidths* widths;
        What what;
        Index a;       // of a pair or a ligature
        Index b;       // of a pair or a ligature
        QString text;  // the character, the chain or the joined characters
    };

    explicit CharacterWidths(const QFont& font);

    const QFont& Font() const { return measurer_.Font(); }
    // What measures it on the thread that uses it.
    const FontMeasurer& Measurer() const { return measurer_; }
    // The index of c, measured when first seen; 0 when c is not taken on (or too many
    // distinct characters have been seen already).
    Index IndexOf(QChar c) {
        const Index index = indices_[c.unicode()];
        return index != kUnseen ? index : Measure(c);
    }
    // The index of c when it has been looked at, else 0; it measures nothing.
    Index IndexIfMeasured(QChar c) const {
        const Index index = indices_[c.unicode()];
        return index != kUnseen ? index : 0;
    }
    // While frozen, nothing is measured (see NotMeasured).
    void Freeze(bool frozen) { frozen_ = frozen; }
    // Measures what a frozen table was asked for (wanted.widths is this one).
    void MeasureWanted(const NotMeasured& wanted);
    Kind KindOf(Index index) const { return characters_[index].kind; }
    // Its Unicode script, for telling where QTextLayout's shaping items end.
    uint8_t ScriptOf(Index index) const { return characters_[index].script; }
    // The advance of the character shaped on its own, in 1/64 pixel.
    int Advance(Index index) const { return characters_[index].advance; }
    // How far its glyph reaches past its advance (0 when it does not), in 1/64 pixel.
    int Overhang(Index index) const { return characters_[index].overhang; }
    // How much a and b shaped together differ from each alone (kerning, or a ligature),
    // measured when first asked for; kUnknownPair when that is too much to hold.
    int Pair(Index a, Index b) {
        switch (PairState(a, b)) {
            case kZeroPair: return 0;
            case kCorrectedPair: return pairs_[a * kMaxCharacters + b].load(std::memory_order_relaxed);
            default: return MeasurePair(a, b);
        }
    }
    // Whether a and b shaped together make one glyph (a ligature, which QTextLayout never
    // breaks), measured when first asked for: for a pair with a correction as it is read,
    // for any other only where a word too long for a line would be broken.
    bool Ligates(Index a, Index b);
    // How much chain shaped as one differs from the sum of its characters' advances and
    // its pairs' corrections (for a chain of three or more characters each of whose
    // neighbours have a correction, some of them ligatures, such as "ffi").
    int ChainCorrection(QStringView chain);
    // How far the last glyph of joined (characters that end in a ligature) reaches past
    // its advance, in 1/64 pixel.
    int JoinedOverhang(QStringView joined);

    static constexpr int kUnknownPair = INT16_MAX;

    // For measuring pairs on other threads, each with a measurer of this font of its own:
    // the characters given an index so far (but the tab), in the order of their indices...
    QString Characters() const;
    QChar CharacterOf(Index index) const { return QChar(codes_[index]); }
    bool PairMeasured(Index a, Index b) const { return PairState(a, b) != kUnmeasuredPair; }
    // Whether the pair is measured and, for a pair with a correction, whether it is a ligature.
    bool PairAndLigatureMeasured(Index a, Index b) const {
        switch (PairState(a, b)) {
            case kUnmeasuredPair: return false;
            case kZeroPair: return true;
            default:
                return pairs_[a * kMaxCharacters + b].load(std::memory_order_relaxed) == kUnknownPair ||
                       ligatures_[a * kMaxCharacters + b].load(std::memory_order_relaxed) >= 0;
        }
    }
    // ...and the pair of a and b measured with measurer, and for a pair with a correction
    // whether it is a ligature. Several threads may measure pairs at once (one pair too,
    // alike), while another reads the tables.
    void MeasurePairWith(Index a, Index b, const FontMeasurer& measurer);

private:
    static constexpr Index kUnseen = 255;  // in indices_: not looked at yet
    // What is known of a pair, in two bits.
    static constexpr unsigned kUnmeasuredPair = 0;
    static constexpr unsigned kZeroPair = 1;       // no correction
    static constexpr unsigned kCorrectedPair = 2;  // its correction in pairs_
    static constexpr int kPairStateBits = 2;
    static constexpr int kPairStatesPerWord = 64 / kPairStateBits;
    static constexpr uint64_t kPairStateMask = (uint64_t{1} << kPairStateBits) - 1;

    struct Character {
        int advance = 0;
        int16_t overhang = 0;
        Kind kind = Kind::Other;
        uint8_t script = 0;
    };

    unsigned PairState(Index a, Index b) const {
        const int pair = a * kMaxCharacters + b;
        const uint64_t states =
            pairStates_[static_cast<size_t>(pair / kPairStatesPerWord)].load(std::memory_order_acquire);
        return static_cast<unsigned>(states >> (pair % kPairStatesPerWord * kPairStateBits) & kPairStateMask);
    }
    // Only ever from kUnmeasuredPair (or to the state it has); threads measuring pairs at
    // once may set states in one word. What was stored of the pair before is seen by the
    // thread that reads the state.
    void SetPairState(Index a, Index b, unsigned state) {
        const int pair = a * kMaxCharacters + b;
        pairStates_[static_cast<size_t>(pair / kPairStatesPerWord)].fetch_or(
            uint64_t{state} << (pair % kPairStatesPerWord * kPairStateBits), std::memory_order_release);
    }
    // The correction of a and b as measurer measures it, clamped.
    int CorrectionWith(Index a, Index b, const FontMeasurer& measurer) const;
    void StorePair(Index a, Index b, int correction);
    Index Measure(QChar c);
    int MeasurePair(Index a, Index b);
    // Throws NotMeasured for what while frozen.
    void CanMeasure(NotMeasured::What what, Index a, Index b, QStringView text);

    FontMeasurer measurer_;
    bool frozen_ = false;
    int count_ = 1;                                       // indices given out; 0 is for what is not taken on
    Index ideographs_ = 0;                                // the index of all ideographs, once one is seen
    std::array<Index, 0x10000> indices_;                  // for each UTF-16 code unit
    std::array<char16_t, kMaxCharacters> codes_{};        // for each index, its character
    std::array<Character, kMaxCharacters> characters_{};  // for each index
    // The state of each pair, a row of the table in 64 bytes, so that the states of the
    // pairs a text reads stay in the processor's nearest cache (the corrections of a
    // hundred and fifty characters' pairs would take it whole).
    std::array<std::atomic<uint64_t>, kMaxCharacters * kMaxCharacters / kPairStatesPerWord> pairStates_;
    // The corrections of corrected pairs, and whether pairs are ligatures (1, 0, or -1 until
    // measured), by index pair: atomic, so that the thread that breaks lines may measure a
    // pair as another thread does.
    std::array<std::atomic<int16_t>, kMaxCharacters * kMaxCharacters> pairs_;
    std::array<std::atomic<int8_t>, kMaxCharacters * kMaxCharacters> ligatures_;
    QHash<QString, int> chains_;
    QHash<QString, int> joinedOverhangs_;
};

// The font of a paragraph's characters from start on, up to the next span's start. A
// paragraph's spans begin with one at 0, and each other one starts a shaping item.
struct FontSpan {
    int32_t start;
    CharacterWidths* widths;
};

// Sets starts to where QTextLayout starts a new shaping item in paragraph text (offsets
// above 0, in order): where the script changes, every 4096 characters of one script,
// around characters it shapes apart but tabs (which have no correction with their
// neighbours), and at breaks (the bounds of format runs) given.
void ShapingItemStarts(QStringView text, const CharacterWidths& widths, const std::vector<int32_t>& breaks,
                       std::vector<int32_t>& starts);

// The widths of a paragraph's lines, in pixels.
struct LineWidths {
    qreal first;  // of its first line
    qreal other;
    // Between tab stops, from the start of each line; 0: tabs are not taken on.
    qreal tabStop;
};

// Appends the starts of the lines of text (offsets into text) from the line that starts
// at from on, as QTextLayout with WrapAtWordBoundaryOrAnywhere breaks them at widths, for
// as long as it can be sure. fonts are the text's font spans, itemStarts its
// ShapingItemStarts. Returns text.size() when it got to the end, else the start of the
// line it could not be sure of (not appended).
qsizetype BreakIntoLines(QStringView text, qsizetype from, const std::vector<FontSpan>& fonts,
                         const std::vector<int32_t>& itemStarts, const LineWidths& widths,
                         std::vector<int32_t>& starts);
