// A plain text split into its paragraphs, one a line. A long text without carriage returns
// is split on all the usable cores, which find the line feeds of their parts in one pass
// over the text, its paragraph table made once at its final size from them; any other text
// in one pass that turns every break into one '\n' in place.

#include "viewer/formats/BookText.h"

#include "platform/WorkerPool.h"

#include <algorithm>
#include <vector>

namespace {

// A text is split on one thread for each million characters, up to the usable cores.
constexpr qsizetype kCharactersPerSplittingThread = qsizetype{1} << 20;
// Parts of the text for each thread, for the threads to finish together.
constexpr int kPartsPerThread = 4;

BookText SplitInOnePass(QString text) {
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

// Characters looked at together for a line break before each is looked at alone: breaks
// are far apart, and a block without one is passed in one comparison of all its characters.
constexpr int32_t kScannedBlock = 64;

// What a part of the text holds: where its line feeds are, whether a carriage return.
struct PartBreaks {
    std::vector<int32_t> feeds;
    bool carriageReturn = false;
};

PartBreaks FindBreaks(const char16_t* characters, int32_t begin, int32_t end) {
    PartBreaks found;
    for (int32_t block = begin; block < end; block += kScannedBlock) {
        const int32_t blockEnd = std::min(block + kScannedBlock, end);
        bool any = false;
        for (int32_t i = block; i < blockEnd; ++i) any |= (characters[i] == u'\n') | (characters[i] == u'\r');
        if (!any) continue;
        for (int32_t i = block; i < blockEnd; ++i) {
            if (characters[i] == u'\n') found.feeds.push_back(i);
            found.carriageReturn |= characters[i] == u'\r';
        }
    }
    return found;
}

}  // namespace

BookText PlainBookText(QString text) {
    const int threads = static_cast<int>(
        std::clamp<qsizetype>(text.size() / kCharactersPerSplittingThread, 1, platform::UsableCoreCount()));
    if (threads == 1) return SplitInOnePass(std::move(text));
    platform::WorkerPool pool(threads);
    const int parts = pool.Size() * kPartsPerThread;
    const char16_t* const characters = reinterpret_cast<const char16_t*>(text.constData());
    const auto partStart = [&](int k) { return static_cast<int32_t>(text.size() * k / parts); };

    std::vector<PartBreaks> breaks(static_cast<size_t>(parts));
    pool.Run(parts,
             [&](int k) { breaks[static_cast<size_t>(k)] = FindBreaks(characters, partStart(k), partStart(k + 1)); });
    if (std::any_of(breaks.begin(), breaks.end(), [](const PartBreaks& found) { return found.carriageReturn; }))
        return SplitInOnePass(std::move(text));

    // The first paragraph each part ends, and the feed before the part.
    std::vector<qsizetype> firstParagraph(static_cast<size_t>(parts));
    std::vector<int32_t> feedBefore(static_cast<size_t>(parts));
    qsizetype paragraphs = 0;
    int32_t lastFeed = -1;
    for (size_t k = 0; k < breaks.size(); ++k) {
        firstParagraph[k] = paragraphs;
        feedBefore[k] = lastFeed;
        paragraphs += static_cast<qsizetype>(breaks[k].feeds.size());
        if (!breaks[k].feeds.empty()) lastFeed = breaks[k].feeds.back();
    }
    BookText book;
    book.paragraphs.resize(static_cast<size_t>(paragraphs) + 1, {0, 0});
    pool.Run(parts, [&](int k) {
        Paragraph* out = book.paragraphs.data() + firstParagraph[static_cast<size_t>(k)];
        int32_t start = feedBefore[static_cast<size_t>(k)] + 1;
        for (const int32_t feed : breaks[static_cast<size_t>(k)].feeds) {
            *out++ = {start, feed - start};
            start = feed + 1;
        }
    });
    book.paragraphs.back() = {lastFeed + 1, static_cast<int32_t>(text.size()) - (lastFeed + 1)};
    book.text = std::move(text);
    return book;
}
