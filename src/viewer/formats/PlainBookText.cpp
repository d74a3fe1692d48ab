// A plain text split into its paragraphs, one a line. A long text without carriage returns
// is split on all the usable cores, its paragraph table made once at its final size; any
// other in one pass that turns every break into one '\n' in place.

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

// What a part of the text holds: its line feeds, the last of them, whether a carriage return.
struct PartBreaks {
    qsizetype feeds = 0;
    int32_t lastFeed = -1;
    bool carriageReturn = false;
};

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
    pool.Run(parts, [&](int k) {
        PartBreaks found;
        const int32_t begin = partStart(k), end = partStart(k + 1);
        for (int32_t i = begin; i < end; ++i) {
            found.feeds += characters[i] == u'\n';
            found.carriageReturn |= characters[i] == u'\r';
        }
        for (int32_t i = end - 1; found.feeds > 0 && found.lastFeed < 0; --i)
            if (characters[i] == u'\n') found.lastFeed = i;
        breaks[static_cast<size_t>(k)] = found;
    });
    if (std::any_of(breaks.begin(), breaks.end(), [](const PartBreaks& found) { return found.carriageReturn; }))
        return SplitInOnePass(std::move(text));

    // The first paragraph each part ends, and the feed before the part.
    std::vector<qsizetype> firstParagraph(static_cast<size_t>(parts));
    std::vector<int32_t> feedBefore(static_cast<size_t>(parts));
    qsizetype paragraphs = 0;
    int32_t lastFeed = -1;
    for (int k = 0; k < parts; ++k) {
        firstParagraph[k] = paragraphs;
        feedBefore[k] = lastFeed;
        paragraphs += breaks[k].feeds;
        if (breaks[k].lastFeed >= 0) lastFeed = breaks[k].lastFeed;
    }
    BookText book;
    book.paragraphs.resize(static_cast<size_t>(paragraphs) + 1, {0, 0});
    pool.Run(parts, [&](int k) {
        Paragraph* out = book.paragraphs.data() + firstParagraph[k];
        int32_t start = feedBefore[k] + 1;
        for (int32_t i = partStart(k), end = partStart(k + 1); i < end; ++i) {
            if (characters[i] != u'\n') continue;
            *out++ = {start, i - start};
            start = i + 1;
        }
    });
    book.paragraphs.back() = {lastFeed + 1, static_cast<int32_t>(text.size()) - (lastFeed + 1)};
    book.text = std::move(text);
    return book;
}
