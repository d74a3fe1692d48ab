#include "viewer/layout/ParallelLineBreaking.h"

#include "platform/FreedMemory.h"
#include "platform/WorkerPool.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <numeric>
#include <utility>

namespace {

// A thread is started for every this many characters of the book (a book of less than
// twice as many is broken on the calling thread alone): starting a thread and waiting for
// it at the end costs more than it breaks of fewer (from 0.1 to over 1 ms on a busy machine).
constexpr qsizetype kCharactersPerThread = 100000;
// The paragraphs are shared out in chunks, about this many for each thread, so that a
// chunk slower than the others holds nobody up for long...
constexpr int kChunksPerWorker = 8;
// ...but no smaller than this many characters.
constexpr qsizetype kMinChunkCharacters = 16384;
// What the threads could not break for want of measuring is measured and broken by them
// again up to this many times (each time a paragraph may find something else wanting),
// then on the calling thread alone.
constexpr int kMeasuringRounds = 4;
// A paragraph given up for want of measuring is broken again by the threads only when it
// is shorter than this; a longer one by the calling thread at the end. Each attempt starts
// from the paragraph's start, and a long run broken inside may want a measure at every line.
constexpr qsizetype kRetriedParagraphCharacters = 65536;
// Who breaks a paragraph next, for ParagraphStarts::count.
constexpr int32_t kAfterwards = -3;  // the calling thread at the end, measuring as needed
constexpr int32_t kToBreak = -2;     // a thread, with the frozen tables
constexpr int32_t kToLayOut = -1;    // the calling thread, where QTextLayout breaks a line

// The pairs are shared out for measuring in parts of this many, so that a thread that
// comes to them late holds nobody up for long...
constexpr size_t kPairsPerPart = 64;
// ...among a thread for every this many of them (about 0.5 ms of measuring)...
constexpr size_t kPairsPerThread = 256;
// ...and no more threads than this: every measure takes Qt's font database lock and
// HarfBuzz's shared reference counts, which more threads only contend for (on a busy
// machine, 12 threads took longer than 3).
constexpr int kMaxMeasuringThreads = 4;

constexpr int kCodeUnits = 0x10000;
constexpr int kPairs = CharacterWidths::kMaxCharacters * CharacterWidths::kMaxCharacters;

// A set of small numbers, one bit each.
class BitSet {
public:
    explicit BitSet(int size) : words_(static_cast<size_t>(size + 63) / 64) {}
    // Adds i; false when it was there already.
    bool Add(int i) {
        uint64_t& word = words_[static_cast<size_t>(i) / 64];
        const uint64_t bit = uint64_t{1} << (i % 64);
        if (word & bit) return false;
        word |= bit;
        return true;
    }
    bool Holds(int i) const { return words_[static_cast<size_t>(i) / 64] >> (i % 64) & 1; }
    void Join(const BitSet& other) {
        for (size_t i = 0; i < words_.size(); ++i) words_[i] |= other.words_[i];
    }
    // Calls visit(i) for each i it holds, in ascending order.
    template <typename Visit>
    void ForEach(Visit visit) const {
        for (size_t w = 0; w < words_.size(); ++w)
            for (uint64_t word = words_[w]; word != 0; word &= word - 1)
                visit(static_cast<int>(w * 64 + static_cast<size_t>(__builtin_ctzll(word))));
    }

private:
    std::vector<uint64_t> words_;
};

// What one thread has seen of one font: its characters in the order it first saw them, and
// the pairs of neighbours among them by the place of each in that order (from 1), as long
// as there are fewer than kMaxCharacters of them (the text of a book of ideographs may
// have more: then the pairs are marked again once the characters have their indices).
struct CharacterMarks {
    BitSet seen{kCodeUnits};
    std::vector<std::pair<int32_t, char16_t>> firstSeen;  // (text offset, code unit), in the text's order
    using Page = std::array<uint8_t, 256>;
    std::array<std::unique_ptr<Page>, kCodeUnits / 256> places;  // of the code units, a page at a time
    BitSet pairs{kPairs};
    std::vector<int32_t> pairOrder;  // the pairs, in the order the text first holds them
    bool tooMany = false;

    void Mark(QStringView text, int32_t from, int32_t to) {
        uint8_t before = 0;
        for (int32_t i = from; i < to; ++i) {
            const char16_t code = text[i].unicode();
            std::unique_ptr<Page>& page = places[code / 256];
            if (!page) page = std::make_unique<Page>();
            uint8_t& place = (*page)[code % 256];
            if (place == 0 && seen.Add(code)) {
                firstSeen.emplace_back(i, code);
                if (firstSeen.size() < CharacterWidths::kMaxCharacters)
                    place = static_cast<uint8_t>(firstSeen.size());
                else
                    tooMany = true;
            }
            if (before != 0 && place != 0 && pairs.Add(before * CharacterWidths::kMaxCharacters + place))
                pairOrder.push_back(before * CharacterWidths::kMaxCharacters + place);
            before = place;
        }
    }
};

// What one thread has marked in each font (by font number), made on the thread itself.
template <typename Marks>
using FontMarks = std::vector<std::unique_ptr<Marks>>;

template <typename Marks, typename... Arguments>
Marks& MarksOf(FontMarks<Marks>& marks, int font, Arguments... arguments) {
    std::unique_ptr<Marks>& own = marks[static_cast<size_t>(font)];
    if (!own) own = std::make_unique<Marks>(arguments...);
    return *own;
}

// Where a paragraph's lines are in its chunk's starts, or who breaks it next.
struct ParagraphStarts {
    int32_t first = 0;
    int32_t count = kToBreak;
};

// Consecutive paragraphs, and their lines once broken.
struct Chunk {
    int firstParagraph;
    int endParagraph;
    std::vector<int32_t> starts;                       // of its paragraphs broken so far, in any order
    std::vector<ParagraphStarts> paragraphs;           // for each of them
    std::vector<CharacterWidths::NotMeasured> wanted;  // by the paragraphs given up for it
};

std::vector<Chunk> ChunksOf(const BookText& book, int workers) {
    const qsizetype size =
        std::max(static_cast<qsizetype>(book.text.size()) / (workers * kChunksPerWorker), kMinChunkCharacters);
    std::vector<Chunk> chunks;
    const int paragraphs = static_cast<int>(book.paragraphs.size());
    for (int first = 0; first < paragraphs;) {
        int end = first;
        qsizetype characters = 0;
        while (end < paragraphs && characters < size)
            characters += book.paragraphs[static_cast<size_t>(end++)].length + 1;
        chunks.push_back({first, end, {}, std::vector<ParagraphStarts>(static_cast<size_t>(end - first)), {}});
        first = end;
    }
    return chunks;
}

// Runs through the chunks with every worker: each takes the next chunk not yet taken, so
// that a thread's chunks come to it in the book's order.
template <typename PerChunk>
std::function<void(int)> OverChunks(std::vector<Chunk>& chunks, std::atomic<size_t>& next, PerChunk perChunk) {
    return [&chunks, &next, perChunk](int worker) {
        auto each = perChunk(worker);  // the worker's own state, made on its thread
        for (size_t i = next++; i < chunks.size(); i = next++) each(chunks[i]);
    };
}

// Calls visit(font, from, to) for each font span of the paragraphs of chunk that the word
// measuring takes on, as text offsets.
template <typename Visit>
void ForEachFontSpan(const ParagraphLines& lines, const Chunk& chunk, ParagraphLines::Scratch& scratch, Visit visit) {
    const BookText& book = lines.Book();
    for (int p = chunk.firstParagraph; p < chunk.endParagraph; ++p) {
        if (!lines.FindFontSpans(p, scratch)) continue;
        const Paragraph& paragraph = book.paragraphs[static_cast<size_t>(p)];
        for (size_t s = 0; s < scratch.fonts.size(); ++s) {
            const int32_t end = s + 1 < scratch.fonts.size() ? scratch.fonts[s + 1].start : paragraph.length;
            visit(scratch.fontNumbers[s], paragraph.start + scratch.fonts[s].start, paragraph.start + end);
        }
    }
}

// Freezes the fonts while it lives.
class FrozenFonts {
public:
    explicit FrozenFonts(ParagraphLines& lines) : lines_(lines) { Freeze(true); }
    ~FrozenFonts() { Freeze(false); }
    FrozenFonts(const FrozenFonts&) = delete;
    FrozenFonts& operator=(const FrozenFonts&) = delete;

private:
    void Freeze(bool frozen) {
        for (int font = 0; font < lines_.FontCount(); ++font) lines_.Font(font).Freeze(frozen);
    }

    ParagraphLines& lines_;
};

// What every thread marks in the book's font spans, one set of marks per thread: mark(own,
// font, from, to) for each span of the chunks the thread takes.
template <typename Marks, typename Mark>
std::vector<FontMarks<Marks>> MarkFontSpans(const ParagraphLines& lines, platform::WorkerPool& pool,
                                            std::vector<Chunk>& chunks, Mark mark) {
    std::vector<FontMarks<Marks>> marks(static_cast<size_t>(pool.Size()));
    for (FontMarks<Marks>& own : marks) own.resize(static_cast<size_t>(lines.FontCount()));
    std::atomic<size_t> next{0};
    pool.RunOnEach(OverChunks(chunks, next, [&](int worker) {
        FontMarks<Marks>& own = marks[static_cast<size_t>(worker)];
        return [&, scratch = ParagraphLines::Scratch()](const Chunk& chunk) mutable {
            ForEachFontSpan(lines, chunk, scratch,
                            [&](int font, int32_t from, int32_t to) { mark(own, font, from, to); });
        };
    }));
    return marks;
}

// What every thread marks of the characters and pairs of the book's font spans.
std::vector<FontMarks<CharacterMarks>> MarkCharacters(const ParagraphLines& lines, platform::WorkerPool& pool,
                                                      std::vector<Chunk>& chunks) {
    const QStringView text(lines.Book().text);
    return MarkFontSpans<CharacterMarks>(lines, pool, chunks,
                                         [&](FontMarks<CharacterMarks>& own, int font, int32_t from, int32_t to) {
                                             MarksOf(own, font).Mark(text, from, to);
                                         });
}

// Measures every character marked, in the order in which the text first holds them in each
// font, so that the tables are the same on one thread and on many.
void MeasureCharacters(ParagraphLines& lines, const std::vector<FontMarks<CharacterMarks>>& marks) {
    for (int font = 0; font < lines.FontCount(); ++font) {
        std::vector<std::pair<int32_t, char16_t>> firstSeen;
        for (const FontMarks<CharacterMarks>& own : marks)
            if (own[static_cast<size_t>(font)])
                firstSeen.insert(firstSeen.end(), own[static_cast<size_t>(font)]->firstSeen.begin(),
                                 own[static_cast<size_t>(font)]->firstSeen.end());
        std::sort(firstSeen.begin(), firstSeen.end());
        CharacterWidths& widths = lines.Font(font);
        for (const auto& [offset, code] : firstSeen) widths.IndexOf(QChar(code));
    }
}

// The index in widths of each character that marks holds, by its place there (from 1).
using PlaceIndices = std::array<CharacterWidths::Index, CharacterWidths::kMaxCharacters>;
PlaceIndices IndicesOfPlaces(const CharacterWidths& widths, const CharacterMarks& marks) {
    PlaceIndices indices{};
    for (size_t place = 1; place <= marks.firstSeen.size(); ++place)
        indices[place] = widths.IndexIfMeasured(QChar(marks.firstSeen[place - 1].second));
    return indices;
}

// For each font, the pairs of neighbours within the book's font spans whose characters are
// taken on, by their indices: from the marks, or where a thread saw too many characters to
// mark pairs, marked again.
std::vector<BitSet> PairsOf(const ParagraphLines& lines, platform::WorkerPool& pool, std::vector<Chunk>& chunks,
                            const std::vector<FontMarks<CharacterMarks>>& marks) {
    const QStringView text(lines.Book().text);
    std::vector<BitSet> pairs(static_cast<size_t>(lines.FontCount()), BitSet(kPairs));
    const bool tooMany = std::any_of(marks.begin(), marks.end(), [](const FontMarks<CharacterMarks>& own) {
        return std::any_of(own.begin(), own.end(), [](const auto& font) { return font && font->tooMany; });
    });
    if (tooMany) {
        const std::vector<FontMarks<BitSet>> again =
            MarkFontSpans<BitSet>(lines, pool, chunks, [&](FontMarks<BitSet>& own, int font, int32_t from, int32_t to) {
                const CharacterWidths& widths = lines.Font(font);  // only read
                BitSet& seen = MarksOf(own, font, kPairs);
                CharacterWidths::Index before = 0;
                for (int32_t i = from; i < to; ++i) {
                    const CharacterWidths::Index index = widths.IndexIfMeasured(text[i]);
                    if (before != 0 && index != 0) seen.Add(before * CharacterWidths::kMaxCharacters + index);
                    before = index;
                }
            });
        for (const FontMarks<BitSet>& own : again)
            for (size_t font = 0; font < own.size(); ++font)
                if (own[font]) pairs[font].Join(*own[font]);
        return pairs;
    }
    for (const FontMarks<CharacterMarks>& own : marks) {
        for (size_t font = 0; font < own.size(); ++font) {
            if (!own[font]) continue;
            const PlaceIndices indices = IndicesOfPlaces(lines.Font(static_cast<int>(font)), *own[font]);
            own[font]->pairs.ForEach([&](int pair) {
                const CharacterWidths::Index a = indices[static_cast<size_t>(pair / CharacterWidths::kMaxCharacters)];
                const CharacterWidths::Index b = indices[static_cast<size_t>(pair % CharacterWidths::kMaxCharacters)];
                if (a != 0 && b != 0) pairs[font].Add(a * CharacterWidths::kMaxCharacters + b);
            });
        }
    }
    return pairs;
}

// A pair of characters of a font to be measured.
struct WantedPair {
    int font;
    CharacterWidths::Index a;
    CharacterWidths::Index b;
};

// The fonts (their keys) this thread has measured in, whose engines Qt keeps on it.
thread_local std::vector<QString> fontsMeasuredHere;

bool MeasuredHereBefore(const QString& font) {
    return std::find(fontsMeasuredHere.begin(), fontsMeasuredHere.end(), font) != fontsMeasuredHere.end();
}

// Measures wanted (in the order of their fonts) on the first threads of pool: the calling
// thread with the fonts' own measurers, each other thread with measurers of its own, made
// here. Qt makes a font's engine on each thread anew, so a thread measures pairs of a font
// only when its measurer agrees with the calling thread's on the width of all the font's
// characters shaped as one (the same font files, hinting, resolution and fallbacks);
// what it does not take is measured here. Making an engine takes Qt's font database lock
// for about half a millisecond, which holds up every thread's measuring, the calling
// thread's too: of the threads that lack an engine for a font of wanted, one a time takes
// part (so that a book opened again, or at another width, has one thread more). With
// breakMeanwhile, the calling thread first runs it (breaking lines, measuring what it needs
// on the way), then joins the others; a pair measured already is passed over. Returns how
// many pairs the other threads measured.
int MeasurePairsOn(ParagraphLines& lines, platform::WorkerPool& pool, int threads,
                   const std::vector<WantedPair>& wanted, const std::function<void()>& breakMeanwhile = {}) {
    const auto measureHere = [&](const WantedPair& pair) {
        CharacterWidths& widths = lines.Font(pair.font);
        widths.MeasurePairWith(pair.a, pair.b, widths.Measurer());
    };
    if (threads < 2) {
        for (const WantedPair& pair : wanted) measureHere(pair);
        return 0;
    }
    const auto fonts = static_cast<size_t>(lines.FontCount());
    std::vector<QString> checks(fonts);
    std::vector<int> checkWidths(fonts);
    std::vector<QString> keys(fonts);
    for (size_t font = 0; font < fonts; ++font) {
        checks[font] = lines.Font(static_cast<int>(font)).Characters();
        checkWidths[font] = lines.Font(static_cast<int>(font)).Measurer().Width(checks[font]);
        keys[font] = lines.Font(static_cast<int>(font)).Font().key();
    }
    std::vector<QString> wantedKeys;  // of the fonts of wanted
    for (size_t i = 0; i < wanted.size(); ++i)
        if (i == 0 || wanted[i].font != wanted[i - 1].font)
            wantedKeys.push_back(keys[static_cast<size_t>(wanted[i].font)]);
    std::vector<std::vector<FontMeasurer>> measurers(static_cast<size_t>(threads));
    for (size_t worker = 1; worker < measurers.size(); ++worker)
        for (size_t font = 0; font < fonts; ++font)
            measurers[worker].push_back(FontMeasurer::ForAnotherThread(lines.Font(static_cast<int>(font)).Font()));
    std::vector<std::vector<WantedPair>> refused(static_cast<size_t>(threads));
    std::vector<int> measuredBy(static_cast<size_t>(threads));
    const size_t parts = (wanted.size() + kPairsPerPart - 1) / kPairsPerPart;
    std::atomic<size_t> next{0};
    std::atomic<bool> makingEngines{false};
    pool.RunOnEach([&](int worker) {
        if (worker >= threads) return;
        if (worker == 0 && breakMeanwhile) breakMeanwhile();
        if (worker != 0 && !std::all_of(wantedKeys.begin(), wantedKeys.end(), MeasuredHereBefore) &&
            makingEngines.exchange(true))
            return;
        std::vector<FontMeasurer>& own = measurers[static_cast<size_t>(worker)];
        std::vector<int8_t> agrees(fonts, -1);  // with the calling thread's measurer, once checked
        const auto agreesOn = [&](int font) {
            int8_t& known = agrees[static_cast<size_t>(font)];
            if (known < 0) {
                known = own[static_cast<size_t>(font)].Width(checks[static_cast<size_t>(font)]) ==
                        checkWidths[static_cast<size_t>(font)];
                if (!MeasuredHereBefore(keys[static_cast<size_t>(font)]))
                    fontsMeasuredHere.push_back(keys[static_cast<size_t>(font)]);
            }
            return known == 1;
        };
        for (size_t part = next.load(); part < parts; part = next.load()) {
            // Its font's engine made before the part is taken, so that the part is not held up
            // by it; a font it does not agree on is left to the others.
            if (worker != 0 && !agreesOn(wanted[part * kPairsPerPart].font)) break;
            part = next++;
            if (part >= parts) break;
            for (size_t i = part * kPairsPerPart; i < std::min(wanted.size(), (part + 1) * kPairsPerPart); ++i) {
                const WantedPair& pair = wanted[i];
                // Measured already by the calling thread, breaking meanwhile.
                if (breakMeanwhile && lines.Font(pair.font).PairAndLigatureMeasured(pair.a, pair.b)) continue;
                if (worker == 0) {
                    measureHere(pair);
                } else if (agreesOn(pair.font)) {
                    lines.Font(pair.font).MeasurePairWith(pair.a, pair.b, own[static_cast<size_t>(pair.font)]);
                    ++measuredBy[static_cast<size_t>(worker)];
                } else {
                    refused[static_cast<size_t>(worker)].push_back(pair);
                }
            }
        }
    });
    for (const std::vector<WantedPair>& pairs : refused)
        for (const WantedPair& pair : pairs) measureHere(pair);
    return std::accumulate(measuredBy.begin(), measuredBy.end(), 0);
}

// Whether a and b are of two scripts ("яV"): QTextLayout shapes them in items of their own,
// so the breaker never asks for their pair (spaces, digits and punctuation, of no script of
// their own, go with either).
bool InDifferentScripts(const CharacterWidths& widths, CharacterWidths::Index a, CharacterWidths::Index b) {
    const int scriptA = widths.ScriptOf(a);
    const int scriptB = widths.ScriptOf(b);
    return scriptA > QChar::Script_Common && scriptB > QChar::Script_Common && scriptA != scriptB;
}

// The overhang of a ligature that ends a word is asked for wherever the word is read:
// measured with the pairs, not in a round of its own.
void MeasureJoinedOverhangs(ParagraphLines& lines, const std::vector<WantedPair>& wanted) {
    for (const WantedPair& pair : wanted) {
        CharacterWidths& widths = lines.Font(pair.font);
        const int correction = widths.Pair(pair.a, pair.b);
        if (correction != 0 && correction != CharacterWidths::kUnknownPair && widths.Ligates(pair.a, pair.b)) {
            const QChar joined[] = {widths.CharacterOf(pair.a), widths.CharacterOf(pair.b)};
            widths.JoinedOverhang(QStringView(joined, 2));
        }
    }
}

// Measures every pair of neighbours within the book's font spans whose characters are
// taken on (but for those of two scripts), and for a pair with a correction whether it is a
// ligature: on the book's threads, or where the book is broken on the calling thread alone,
// on threads of their own. Then the calling thread breaks the book meanwhile
// (breakMeanwhile), measuring what it comes to before they do, and joins them once it is
// done: they measure in the order in which the text first holds the pairs, so that it
// mostly finds them measured, and brokeMeanwhile is set. Returns how many pairs threads
// other than the calling one measured.
int MeasurePairs(ParagraphLines& lines, platform::WorkerPool& pool, std::vector<Chunk>& chunks,
                 const std::vector<FontMarks<CharacterMarks>>& marks, int cores,
                 const std::function<void()>& breakMeanwhile, bool& brokeMeanwhile) {
    const std::vector<BitSet> pairs = PairsOf(lines, pool, chunks, marks);
    std::vector<WantedPair> wanted;
    for (int font = 0; font < lines.FontCount(); ++font) {
        const CharacterWidths& widths = lines.Font(font);
        const auto want = [&](CharacterWidths::Index a, CharacterWidths::Index b) {
            if (!widths.PairMeasured(a, b) && !InDifferentScripts(widths, a, b)) wanted.push_back({font, a, b});
        };
        const CharacterMarks* const alone =
            marks.size() == 1 ? marks.front()[static_cast<size_t>(font)].get() : nullptr;
        if (alone && !alone->tooMany) {
            // Marked by one thread: in the order in which the text first holds them.
            const PlaceIndices indices = IndicesOfPlaces(widths, *alone);
            for (const int32_t pair : alone->pairOrder) {
                const CharacterWidths::Index a = indices[static_cast<size_t>(pair / CharacterWidths::kMaxCharacters)];
                const CharacterWidths::Index b = indices[static_cast<size_t>(pair % CharacterWidths::kMaxCharacters)];
                if (a != 0 && b != 0) want(a, b);
            }
        } else {
            pairs[static_cast<size_t>(font)].ForEach([&](int pair) {
                want(static_cast<CharacterWidths::Index>(pair / CharacterWidths::kMaxCharacters),
                     static_cast<CharacterWidths::Index>(pair % CharacterWidths::kMaxCharacters));
            });
        }
    }
    const int threads = static_cast<int>(std::min<size_t>(static_cast<size_t>(std::min(cores, kMaxMeasuringThreads)),
                                                          1 + wanted.size() / kPairsPerThread));
    brokeMeanwhile = false;
    if (pool.Size() == 1 && threads >= 2) {
        // The calling thread breaks: the others measure, as many as would have with it.
        platform::WorkerPool measuring(std::min(threads + 1, cores));
        if (measuring.Size() >= 2) {
            brokeMeanwhile = true;
            return MeasurePairsOn(lines, measuring, measuring.Size(), wanted, breakMeanwhile);
        }
    }
    const int measuredElsewhere = MeasurePairsOn(lines, pool, std::min(threads, pool.Size()), wanted);
    MeasureJoinedOverhangs(lines, wanted);
    return measuredElsewhere;
}

// Who breaks paragraph p next, once it was given up for want of measuring.
int32_t AfterGivingUp(const ParagraphLines& lines, int p) {
    return lines.Book().paragraphs[static_cast<size_t>(p)].length < kRetriedParagraphCharacters ? kToBreak
                                                                                                : kAfterwards;
}

// Breaks each paragraph of chunk that is to be broken so (its count is which) by
// append(p), which appends its line starts to the chunk's: false when it leaves the
// paragraph to QTextLayout. A paragraph given up for want of measuring keeps what it wanted.
template <typename Append>
void BreakEachOf(const ParagraphLines& lines, Chunk& chunk, int32_t which, Append append) {
    for (int p = chunk.firstParagraph; p < chunk.endParagraph; ++p) {
        ParagraphStarts& broken = chunk.paragraphs[static_cast<size_t>(p - chunk.firstParagraph)];
        if (broken.count != which) continue;
        const size_t first = chunk.starts.size();
        try {
            const bool appended = append(p);
            broken = {static_cast<int32_t>(first),
                      appended ? static_cast<int32_t>(chunk.starts.size() - first) : kToLayOut};
        } catch (CharacterWidths::NotMeasured& wanted) {
            chunk.starts.resize(first);
            chunk.wanted.push_back(std::move(wanted));
            broken.count = AfterGivingUp(lines, p);
        }
    }
}

// Breaks the paragraphs of chunk that are the threads' with the frozen tables alone.
void BreakChunk(const ParagraphLines& lines, Chunk& chunk, ParagraphLines::Scratch& scratch) {
    BreakEachOf(lines, chunk, kToBreak,
                [&](int p) { return lines.AppendMeasuredLineStarts(p, scratch, chunk.starts); });
}

// Breaks the paragraphs of chunk that take QTextLayout, on the calling thread, as far as it
// can without measuring.
void LayOutChunk(ParagraphLines& lines, Chunk& chunk) {
    BreakEachOf(lines, chunk, kToLayOut, [&](int p) {
        lines.AppendLineStarts(p, chunk.starts);
        return true;
    });
}

// Breaks what is left of every chunk with the tables frozen: each thread takes the next
// chunk not yet taken, and the calling thread, after each of its own, breaks with
// QTextLayout what the threads left in the chunks finished by then (only it may use
// QTextLayout), and once they are all done, in the others. Then measures what was wanted
// on the way; false when nothing was.
bool BreakChunks(ParagraphLines& lines, platform::WorkerPool& pool, std::vector<Chunk>& chunks) {
    {
        const FrozenFonts frozen(lines);
        std::atomic<size_t> next{0};
        std::vector<std::atomic<bool>> broken(chunks.size());
        std::vector<bool> laidOut(chunks.size());  // by the calling thread
        pool.RunOnEach([&](int worker) {
            ParagraphLines::Scratch scratch;
            for (size_t i = next++; i < chunks.size(); i = next++) {
                BreakChunk(lines, chunks[i], scratch);
                broken[i].store(true, std::memory_order_release);
                if (worker != 0) continue;
                for (size_t j = 0; j < chunks.size(); ++j) {
                    if (laidOut[j] || !broken[j].load(std::memory_order_acquire)) continue;
                    LayOutChunk(lines, chunks[j]);
                    laidOut[j] = true;
                }
            }
        });
        for (size_t j = 0; j < chunks.size(); ++j)
            if (!laidOut[j]) LayOutChunk(lines, chunks[j]);
    }
    bool measured = false;
    for (Chunk& chunk : chunks) {
        for (const CharacterWidths::NotMeasured& wanted : chunk.wanted) wanted.widths->MeasureWanted(wanted);
        measured = measured || !chunk.wanted.empty();
        chunk.wanted.clear();
    }
    return measured;
}

}  // namespace

BookLineStarts BreakBookIntoLines(ParagraphLines& lines, int cores) {
    const BookText& book = lines.Book();
    const qsizetype threads = book.text.size() / kCharactersPerThread;
    platform::WorkerPool pool(threads < 2 ? 1 : static_cast<int>(std::min<qsizetype>(threads, cores)));
    std::vector<Chunk> chunks = ChunksOf(book, pool.Size());
    BookLineStarts result;
    result.threads = pool.Size();
    // Paragraph after paragraph, measuring as it goes.
    const auto breakInOrder = [&] {
        result.paragraphFirstLine.reserve(book.paragraphs.size());
        for (int p = 0; p < static_cast<int>(book.paragraphs.size()); ++p) {
            result.paragraphFirstLine.push_back(static_cast<int32_t>(result.lineStarts.size()));
            lines.AppendLineStarts(p, result.lineStarts);
        }
    };
    {
        const std::vector<FontMarks<CharacterMarks>> marks = MarkCharacters(lines, pool, chunks);
        MeasureCharacters(lines, marks);
        result.pairsMeasuredElsewhere =
            MeasurePairs(lines, pool, chunks, marks, cores, breakInOrder, result.brokenWhileMeasuring);
        if (result.brokenWhileMeasuring) return result;
    }
    while (BreakChunks(lines, pool, chunks) && result.measuringRounds < kMeasuringRounds) ++result.measuringRounds;

    // In the book's order, with what is left broken here, measuring as needed.
    result.paragraphFirstLine.reserve(book.paragraphs.size());
    size_t broken = 0;
    for (const Chunk& chunk : chunks) broken += chunk.starts.size();
    result.lineStarts.reserve(broken);
    for (Chunk& chunk : chunks) {
        // Most paragraphs' lines lie in the chunk's starts one behind the other, in the
        // paragraphs' order: each run of them is copied in one go.
        int32_t runFrom = 0;
        int32_t runEnd = 0;
        const auto copyRun = [&] {
            result.lineStarts.insert(result.lineStarts.end(), chunk.starts.cbegin() + runFrom,
                                     chunk.starts.cbegin() + runEnd);
            runFrom = runEnd;
        };
        for (int p = chunk.firstParagraph; p < chunk.endParagraph; ++p) {
            const ParagraphStarts& starts = chunk.paragraphs[static_cast<size_t>(p - chunk.firstParagraph)];
            if (starts.count >= 0) {
                if (starts.first != runEnd) {
                    copyRun();
                    runFrom = runEnd = starts.first;
                }
                result.paragraphFirstLine.push_back(static_cast<int32_t>(result.lineStarts.size()) + runEnd - runFrom);
                runEnd += starts.count;
            } else {
                copyRun();
                result.paragraphFirstLine.push_back(static_cast<int32_t>(result.lineStarts.size()));
                lines.AppendLineStarts(p, result.lineStarts);
                ++result.brokenAfterwards;
            }
        }
        copyRun();
        // The chunk's lines go back to the system as soon as they are copied, so that the
        // chunks and the table they make are never held whole at once.
        platform::ReturnPages(chunk.starts.data(), chunk.starts.size() * sizeof(int32_t));
        chunk = {};
    }
    return result;
}
