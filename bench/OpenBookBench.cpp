// Opening books in the viewer (read, decode, lay out, count lines), each figure the
// median of several runs, as ratios against baselines measured in the same run (a book
// and its baseline book opened in turn, the ratio the median of the runs' ratios):
//   each 3 MB plain-text book against QTextDocument::setPlainText plus a full layout of
//   the same decoded text at the same width; each 30 MB book against its 3 MB book; the
//   same text as RTF against the plain text. Then paragraphs of 100 KB, 1 MB and 20 MB that
//   are one run of Latin letters or of hex digits without a blank, against a paragraph of
//   words of the same length; and the first paint of a book that is one paragraph of 1 MB.
//   Every book's display lines are counted once more with QTextLayout, paragraph by
//   paragraph, and both counts are printed. Then paragraphs of the shapes that are not
//   words (a letter under two million combining accents, 9 MB of CJK text without a
//   blank, five million tabs), each against a paragraph of words of the same length: the
//   open and first paint, a resize and its paint, and the close.
//   bench_open_book BOOKS_DIRECTORY [RUNS]
// With --shapes it times only the shapes that are not words. Last, the books of real
// Russian text, each as it is and joined, per character against the 3 MB Zipf book; with
// --real-text it times only these.
// With --two-cores it times only the 3 MB Zipf books against QTextDocument (run it under
// taskset). With --floor it times the whole open of the Zipf books against the least an
// open can do: reading the file and decoding it on one thread with QStringDecoder (its
// target depends on the cores the process may use, which it prints; run it also under
// taskset). With --reading it times the reading of the same books as the viewer reads them
// (read, decoded on the usable cores, split into paragraphs) against the same floor, without
// a target. With --memory BOOK it prints the extra peak memory of opening BOOK (run it in
// a process of its own) against the decoded text's size in UTF-16 plus the tables of its
// paragraphs and display lines.

#include "OpenInTurn.h"
#include "ResidentMemory.h"
#include "platform/WorkerPool.h"
#include "viewer/formats/BookFile.h"
#include "viewer/layout/BookDocument.h"
#include "viewer/widget/BookViewer.h"
#include "viewer/layout/ParagraphLayout.h"
#include "text/PlainTextDecoding.h"

#include <QAbstractTextDocumentLayout>
#include <QStringDecoder>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <vector>
#include "Timing.h"

namespace {

constexpr int kWidths[] = {600, 1000};
constexpr int kDefaultRuns = 9;
constexpr int kBigBookRuns = 5;  // for the books of 20 MB and more
constexpr int kViewerHeight = 800;
constexpr char kFontFamily[] = "DejaVu Sans";
constexpr int kFontPointSize = 10;
constexpr qsizetype kOneParagraphCharacters = 1000000;
constexpr double kNoTarget = 0;

struct Book {
    const char* file;
    const char* name;
    double target;  // of its ratio against QTextDocument
};

// The books that bench/run-benchmarks.sh generates: common words (about 130 of them), and
// word forms of the Russian dictionary drawn by Zipf's law or uniformly.
const Book kBooks3[] = {
    {"book-3mb-cp1251.txt", "3 MB common words, Windows-1251", 0.25},
    {"book-3mb-zipf-cp1251.txt", "3 MB Zipf, Windows-1251", 0.15},
    {"book-3mb-zipf-utf8.txt", "3 MB Zipf, UTF-8", 0.15},
    {"book-3mb-uniform-cp1251.txt", "3 MB uniform, Windows-1251", 0.15},
    {"book-3mb-uniform-utf8.txt", "3 MB uniform, UTF-8", 0.15},
};

struct Pair {
    const char* file;
    const char* name;
    const char* baseFile;  // the book it is measured against
    const char* baseName;
    double target;
};

const Pair kBooks30[] = {
    {"book-30mb-cp1251.txt", "30 MB common words", "book-3mb-cp1251.txt", "3 MB", 11},
    {"book-30mb-zipf-cp1251.txt", "30 MB Zipf, Windows-1251", "book-3mb-zipf-cp1251.txt", "3 MB", 10},
    {"book-30mb-zipf-utf8.txt", "30 MB Zipf, UTF-8", "book-3mb-zipf-utf8.txt", "3 MB", 10},
    {"book-30mb-uniform-cp1251.txt", "30 MB uniform, Windows-1251", "book-3mb-uniform-cp1251.txt", "3 MB", kNoTarget},
    {"book-30mb-uniform-utf8.txt", "30 MB uniform, UTF-8", "book-3mb-uniform-utf8.txt", "3 MB", kNoTarget},
};

const Pair kRtfBooks[] = {
    {"book-3mb.rtf", "RTF common words", "book-3mb-cp1251.txt", "plain", 2},
    {"book-3mb-zipf.rtf", "RTF Zipf", "book-3mb-zipf-cp1251.txt", "plain", 2},
};

// The books of real Russian text that bench/real-text.pl writes, each as it is and with
// every twenty lines joined into one paragraph ("-joined" before ".txt"), timed per
// character against the 3 MB Zipf book in UTF-8 (as much of it as they have characters).
const char* const kRealBooks[] = {"real-sayings", "real-dialogue", "real-verse", "real-prose"};
constexpr double kRealTextTarget = 1.3;

// The long paragraphs: runs without a blank, of these lengths, against words.
constexpr qsizetype kRunLengths[] = {100000, 1000000, 20000000};
constexpr double kRunTarget = 2;  // for the longest run, against words of the same length
// QTextLayout itself takes time that grows with the square of a run's length (each line
// looks for a break opportunity through the rest of the run), so its count of a run's
// lines is taken up to this length.
constexpr qsizetype kLongestRunLaidOut = 100000;

QFont DesignFont() {
    QFont font(QString::fromLatin1(kFontFamily));
    font.setPointSize(kFontPointSize);
    return font;
}

QString PathOf(const QString& books, const char* file) { return books + u'/' + QString::fromLatin1(file); }

// The display lines of the book at path as QTextLayout breaks each of its paragraphs, at
// the width that a viewer width pixels wide lays out at.
int QTextLayoutLineCount(const QString& path, int width) {
    const BookText book = ParseBook(ReadBookFile(path));
    LayoutSettings settings;
    settings.font = DesignFont();
    const std::vector<QTextCharFormat> formats = CharFormatsOf(book, settings.font);
    settings.width = width - 2 * BookViewer::kSideMargin;
    BookViewer probe;
    settings.dotsPerInch = probe.logicalDpiX();
    int lines = 0;
    QTextLayout layout;
    for (int i = 0; i < static_cast<int>(book.paragraphs.size()); ++i) {
        LayOutParagraph(layout, book, formats, i, settings);
        lines += layout.lineCount();
    }
    // As the viewer counts: a last empty line is left out.
    if (!book.paragraphs.empty() && book.paragraphs.back().length == 0) --lines;
    return lines;
}

// Prints the viewer's line count of the book at path beside QTextLayout's.
void PrintLineCounts(const QString& path, int width, int lines) {
    const int layoutLines = QTextLayoutLineCount(path, width);
    std::printf("            lines: ours %d, QTextLayout %d: %s\n", lines, layoutLines,
                lines == layoutLines ? "same" : "DIFFERENT");
}

// Words as the old breaker told them apart: between blanks, with their punctuation.
int DistinctWordForms(const QString& text) {
    QSet<QStringView> forms;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool blank = i == text.size() || text[i] == u' ' || text[i] == u'\n' || text[i] == u'\r';
        if (!blank && start < 0) start = i;
        if (blank && start >= 0) {
            forms.insert(QStringView(text).sliced(start, i - start));
            start = -1;
        }
    }
    return static_cast<int>(forms.size());
}

double DocumentMilliseconds(const QString& text, int width, int runs, int& lines) {
    return MedianMilliseconds(runs, [&] {
        QTextDocument document;
        document.setDefaultFont(DesignFont());
        document.setTextWidth(width);
        document.setPlainText(text);
        document.documentLayout()->blockBoundingRect(document.lastBlock());
        lines = 0;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            lines += block.layout()->lineCount();
    });
}

void PrintRatio(const char* what, int width, double figure, const char* baseName, double base, double ratio,
                double target) {
    std::printf("width %4d: %-30s %8.1f ms  %-13s %8.1f ms  ratio %6.2f", width, what, figure, baseName, base, ratio);
    if (target != kNoTarget)
        std::printf("  target %5.2f  %s\n", target, ratio <= target ? "met" : "NOT MET");
    else
        std::printf("\n");
}

// Opens each 3 MB book against QTextDocument at both widths, the two in turn in every run.
void CompareWithDocument(const QString& books, const std::vector<Book>& list, int runs, bool check) {
    for (const int width : kWidths) {
        for (const Book& book : list) {
            const QString path = PathOf(books, book.file);
            const QString text = DecodePlainText(ReadBookFile(path));
            BookViewer viewer;
            viewer.SetTextFont(DesignFont());
            viewer.resize(width, kViewerHeight);
            int lines = 0;
            int documentLines = 0;
            std::vector<double> opens, documents;
            for (int run = 0; run < runs; ++run) {
                opens.push_back(MedianMilliseconds(1, [&] {
                    viewer.LoadFromFile(path);
                    lines = viewer.LineCount();
                }));
                documents.push_back(DocumentMilliseconds(text, width, 1, documentLines));
            }
            PrintRatio(book.name, width, Median(opens), "QTextDocument", Median(documents),
                       MedianRatio(opens, documents), book.target);
            std::printf("            lines: QTextDocument %d\n", documentLines);
            if (check)
                PrintLineCounts(path, width, lines);
            else
                std::printf("            lines: ours %d\n", lines);
        }
    }
}

// Each book against its baseline, the two opened in turn in every run.
void ComparePairs(const QString& books, const Pair* pairs, size_t count, int runs) {
    for (const int width : kWidths) {
        for (size_t i = 0; i < count; ++i) {
            const Pair& pair = pairs[i];
            const QString path = PathOf(books, pair.file);
            std::vector<int> lines;
            const std::vector<std::vector<double>> times = OpenInTurn(
                {PathOf(books, pair.baseFile), path}, DesignFont(), QSize(width, kViewerHeight), runs, lines);
            PrintRatio(pair.name, width, Median(times[1]), pair.baseName, Median(times[0]),
                       MedianRatio(times[1], times[0]), pair.target);
            PrintLineCounts(path, width, lines[1]);
        }
    }
}

// The books timed against the floor, with the encoding the floor decodes them from.
struct FloorBook {
    const char* file;
    const char* name;
    const char* encoding;  // as QStringDecoder names it
    // Whether the target holds it: a single-byte page decodes about ten times as fast as
    // UTF-8, faster than any layout, so those rows are shown without one.
    bool held;
};

const FloorBook kFloorBooks[] = {
    {"book-30mb-zipf-utf8.txt", "30 MB Zipf, UTF-8", "UTF-8", true},
    {"book-30mb-zipf-cp1251.txt", "30 MB Zipf, Windows-1251", "windows-1251", false},
    {"book-3mb-zipf-utf8.txt", "3 MB Zipf, UTF-8", "UTF-8", true},
    {"book-3mb-zipf-cp1251.txt", "3 MB Zipf, Windows-1251", "windows-1251", false},
};

// The whole open against the floor: on 8 cores or more at most as long, on 2 at most 1.8
// times; no target between.
constexpr int kManyCores = 8;
constexpr double kManyCoresFloorTarget = 1.0;
constexpr double kTwoCoresFloorTarget = 1.8;

// Reads the file whole and decodes it on this thread: what any open of it has to do.
qsizetype ReadAndDecode(const QString& path, const char* encoding) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(encoding);
    const QString text = decoder.decode(bytes);
    return text.size();
}

// Each Zipf book's open against reading and decoding it, the two in turn in every run.
void CompareWithFloor(const QString& books, int runs) {
    const int cores = platform::UsableCoreCount();
    const double target = cores >= kManyCores ? kManyCoresFloorTarget : cores <= 2 ? kTwoCoresFloorTarget : kNoTarget;
    std::printf("on %d usable cores, against reading and decoding on one thread:\n", cores);
    for (const int width : kWidths) {
        BookViewer viewer;
        viewer.SetTextFont(DesignFont());
        viewer.resize(width, kViewerHeight);
        for (const FloorBook& book : kFloorBooks) {
            const QString path = PathOf(books, book.file);
            viewer.LoadFromFile(path);
            std::vector<double> opens, floors;
            for (int run = 0; run < runs; ++run) {
                opens.push_back(MedianMilliseconds(1, [&] { viewer.LoadFromFile(path); }));
                floors.push_back(MedianMilliseconds(1, [&] { ReadAndDecode(path, book.encoding); }));
            }
            PrintRatio(book.name, width, Median(opens), "read+decode", Median(floors), MedianRatio(opens, floors),
                       book.held ? target : kNoTarget);
            std::printf("            lines: ours %d\n", viewer.LineCount());
        }
    }
}

// The reading of each Zipf book as the viewer reads it (its file read and decoded on the
// usable cores, then split into paragraphs) against reading it whole and decoding it on one
// thread, the two in turn in every run; no target, the decoding's own share of the open.
void CompareReadingWithFloor(const QString& books, int runs) {
    std::printf("on %d usable cores, the reading against reading and decoding on one thread:\n",
                platform::UsableCoreCount());
    for (const FloorBook& book : kFloorBooks) {
        const std::string path = QFile::encodeName(PathOf(books, book.file)).toStdString();
        std::vector<double> reads, floors;
        for (int run = 0; run < runs; ++run) {
            reads.push_back(MedianMilliseconds(1, [&] { ReadBook(path); }));
            floors.push_back(MedianMilliseconds(1, [&] { ReadAndDecode(PathOf(books, book.file), book.encoding); }));
        }
        std::printf("  %-26s read %7.1f ms, read+decode on one thread %7.1f ms   ratio %.2f\n", book.name,
                    Median(reads), Median(floors), MedianRatio(reads, floors));
    }
}

// The first lines of text that hold at least characters characters, or all of it.
QString LeadingLines(const QString& text, qsizetype characters) {
    const qsizetype end = characters < text.size() ? text.indexOf(u'\n', characters) : -1;
    return end < 0 ? text : text.left(end + 1);
}

// Each real book, as it is and joined, against as many of the first lines of the 3 MB Zipf
// book as hold as many characters (so that what every open costs falls on both alike),
// the two opened in turn in every run; the ratio is of the times per character.
void CompareRealText(const QString& books, int runs) {
    const QString zipf = DecodePlainText(ReadBookFile(PathOf(books, kBooks3[2].file)));
    QTemporaryDir scratch;
    for (const int width : kWidths) {
        for (const char* real : kRealBooks) {
            for (const char* form : {"", "-joined"}) {
                const QString name = QString::fromLatin1(real) + QString::fromLatin1(form);
                const QString path = books + u'/' + name + QStringLiteral(".txt");
                const qsizetype characters = DecodePlainText(ReadBookFile(path)).size();
                const QString base = LeadingLines(zipf, characters);
                const QString basePath = scratch.filePath(QStringLiteral("zipf.txt"));
                QFile file(basePath);
                file.open(QIODevice::WriteOnly);
                file.write(base.toUtf8());
                file.close();
                std::vector<int> lines;
                const std::vector<std::vector<double>> times =
                    OpenInTurn({basePath, path}, DesignFont(), QSize(width, kViewerHeight), runs, lines);
                const double scale = static_cast<double>(base.size()) / static_cast<double>(characters);
                char what[64];
                std::snprintf(what, sizeof what, "%s, %lld K chars", qPrintable(name),
                              static_cast<long long>(characters / 1000));
                char baseName[32];
                std::snprintf(baseName, sizeof baseName, "Zipf %lld K", static_cast<long long>(base.size() / 1000));
                PrintRatio(what, width, Median(times[1]), baseName, Median(times[0]),
                           MedianRatio(times[1], times[0]) * scale, kRealTextTarget);
                PrintLineCounts(path, width, lines[1]);
            }
        }
    }
}

// A paragraph of length characters: one run of Latin letters, or of hex digits, from a
// fixed sequence of pseudo-random numbers; or the words of text joined by blanks.
QString LongParagraph(const char* kind, qsizetype length, const QString& words) {
    QString paragraph;
    paragraph.reserve(length);
    if (std::strcmp(kind, "words") == 0) {
        while (paragraph.size() < length) paragraph += QStringView(words).left(length - paragraph.size());
        paragraph.replace(u'\n', u' ');
        return paragraph;
    }
    const char* const alphabet = std::strcmp(kind, "letters") == 0 ? "abcdefghijklmnopqrstuvwxyz" : "0123456789abcdef";
    const uint32_t size = static_cast<uint32_t>(std::strlen(alphabet));
    uint32_t state = 2463534242u;
    for (qsizetype i = 0; i < length; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        paragraph += QLatin1Char(alphabet[state % size]);
    }
    return paragraph;
}

void CompareLongParagraphs(const QString& words, int runs) {
    QTemporaryDir scratch;
    const int width = kWidths[0];
    const char* const kinds[] = {"words", "letters", "hex"};  // words first: the baseline
    for (const qsizetype length : kRunLengths) {
        const bool longest = length == kRunLengths[std::size(kRunLengths) - 1];
        QStringList paths;
        for (const char* kind : kinds) {
            paths.append(scratch.filePath(QString::fromLatin1(kind) + QStringLiteral(".txt")));
            QFile file(paths.back());
            file.open(QIODevice::WriteOnly);
            file.write(LongParagraph(kind, length, words).toUtf8());
        }
        std::vector<int> lines;
        const std::vector<std::vector<double>> times =
            OpenInTurn(paths, DesignFont(), QSize(width, kViewerHeight), longest ? kBigBookRuns : runs, lines);
        for (size_t k = 0; k < std::size(kinds); ++k) {
            char what[64];
            std::snprintf(what, sizeof what, "paragraph of %s, %lld KB", kinds[k],
                          static_cast<long long>(length / 1000));
            if (k == 0)
                std::printf("width %4d: %-30s %8.1f ms\n", width, what, Median(times[0]));
            else
                PrintRatio(what, width, Median(times[k]), "words", Median(times[0]), MedianRatio(times[k], times[0]),
                           longest ? kRunTarget : kNoTarget);
            if (k == 0 || length <= kLongestRunLaidOut)
                PrintLineCounts(paths[static_cast<qsizetype>(k)], width, lines[k]);
            else
                std::printf("            lines: ours %d (too long a run for QTextLayout)\n", lines[k]);
        }
    }
}

// The shapes of paragraphs that are not words, each with the length of its paragraph.
struct Shape {
    const char* kind;
    const char* name;
    qsizetype length;
};
const Shape kShapes[] = {
    {"accents", "a letter under accents", 2000000},
    {"cjk", "CJK without a blank", 3000000},
    {"tabs", "tabs", 5000000},
};
constexpr double kShapeTarget = 2;  // against words of the same length
constexpr int kResizedWidth = kWidths[1];

// A paragraph of the shape: one letter followed by combining acute accents; ideographs
// drawn from the commonest block with an ideographic comma or full stop every 8 to 23 of
// them; or tabs.
QString ShapeParagraph(const char* kind, qsizetype length) {
    QString paragraph;
    paragraph.reserve(length);
    if (std::strcmp(kind, "accents") == 0) {
        paragraph += u'а';
        paragraph += QString(length - 1, QChar(0x0301));
    } else if (std::strcmp(kind, "tabs") == 0) {
        paragraph = QString(length, u'\t');
    } else {
        uint32_t state = 2463534242u;
        qsizetype nextPunctuation = 8;
        while (paragraph.size() < length) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            if (paragraph.size() == nextPunctuation) {
                paragraph += state % 4 == 0 ? u'。' : u'，';
                nextPunctuation += 9 + state % 16;
            } else {
                paragraph += QChar(static_cast<char16_t>(0x4E00 + state % 0x1000));
            }
        }
    }
    return paragraph;
}

// Writes text as a UTF-8 book named file in books, when it is not there yet.
QString WrittenBook(const QString& books, const QString& file, const QString& text) {
    const QString path = books + u'/' + file;
    if (!QFile::exists(path)) {
        QFile out(path + QStringLiteral(".part"));
        out.open(QIODevice::WriteOnly);
        out.write(text.toUtf8());
        out.close();
        out.rename(path);
    }
    return path;
}

void PaintTop(BookDocument& document, int width) {
    QImage image(width, kViewerHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    document.Paint(painter, 0, QRect(0, BookViewer::kTopMargin, width, kViewerHeight - BookViewer::kTopMargin),
                   image.rect(), BookViewer::kSideMargin);
}

LayoutSettings SettingsAt(int width) {
    LayoutSettings settings;
    settings.font = DesignFont();
    settings.width = width - 2 * BookViewer::kSideMargin;
    settings.dotsPerInch = BookViewer().logicalDpiX();
    return settings;
}

// Each shape against words of its length, the two in turn in every run: the open (read,
// parse, lay out) with the first paint, a resize to another width with its paint, and the
// close, as the viewer does them on its book.
void CompareShapes(const QString& books, const QString& words, int runs) {
    const LayoutSettings opened = SettingsAt(kWidths[0]);
    const LayoutSettings resized = SettingsAt(kResizedWidth);
    for (const Shape& shape : kShapes) {
        const QString paths[] = {
            WrittenBook(books, QStringLiteral("paragraph-words-%1.txt").arg(shape.length),
                        LongParagraph("words", shape.length, words)),
            WrittenBook(books, QStringLiteral("paragraph-%1.txt").arg(QString::fromLatin1(shape.kind)),
                        ShapeParagraph(shape.kind, shape.length)),
        };
        std::vector<double> opens[2], resizes[2], closes[2];
        int lines[2] = {};
        for (int run = 0; run < runs; ++run) {
            for (int k = 0; k < 2; ++k) {
                std::unique_ptr<BookDocument> document;
                opens[k].push_back(MedianMilliseconds(1, [&] {
                    document = std::make_unique<BookDocument>(ParseBook(ReadBookFile(paths[k])));
                    document->LayOut(opened);
                    PaintTop(*document, kWidths[0]);
                }));
                resizes[k].push_back(MedianMilliseconds(1, [&] {
                    document->LayOut(resized);
                    PaintTop(*document, kResizedWidth);
                }));
                lines[k] = document->LineCount();
                closes[k].push_back(MedianMilliseconds(1, [&] { document.reset(); }));
            }
        }
        char what[64];
        std::printf("%s, %lld characters, width %d (resized to %d): lines %d, words %d\n", shape.name,
                    static_cast<long long>(shape.length), kWidths[0], kResizedWidth, lines[1], lines[0]);
        const char* const steps[] = {"open and paint", "resize and paint", "close"};
        const std::vector<double>* const times[][2] = {
            {&opens[1], &opens[0]}, {&resizes[1], &resizes[0]}, {&closes[1], &closes[0]}};
        // A close takes microseconds to a few milliseconds, as the allocator happens to give
        // memory back: its ratio is shown without a target.
        const double targets[] = {kShapeTarget, kShapeTarget, kNoTarget};
        for (size_t i = 0; i < std::size(steps); ++i) {
            std::snprintf(what, sizeof what, "%s: %s", shape.kind, steps[i]);
            PrintRatio(what, kWidths[0], Median(*times[i][0]), "words", Median(*times[i][1]),
                       MedianRatio(*times[i][0], *times[i][1]), targets[i]);
        }
    }
}

void PrintBooks(const QString& books) {
    for (const Book& book : kBooks3) {
        const QString text = DecodePlainText(ReadBookFile(PathOf(books, book.file)));
        std::printf("%-32s %8lld characters, %7d distinct word forms\n", book.name, static_cast<long long>(text.size()),
                    DistinctWordForms(text));
    }
}

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The resident memory that maps files (the program's code and libraries, their data), in KB.
long FileBackedKilobytes() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("RssFile:")) return line.mid(8).trimmed().split(' ').front().toLong();
    return 0;
}

// The size of the tables the open book keeps besides its text: the paragraphs, and the display
// lines (their starts, the first line of each paragraph, which paragraphs are painted in pieces).
double LineTableBytes(const BookText& book, int lineCount) {
    const double paragraphs = static_cast<double>(book.paragraphs.size());
    return paragraphs * (sizeof(Paragraph) + sizeof(int32_t) + 1.0 / 8) + (lineCount + 1.0) * sizeof(int32_t);
}

int MeasureMemory(const QString& path, const QString& warmUpPath, double target) {
    BookViewer viewer;
    viewer.SetTextFont(DesignFont());
    viewer.resize(kWidths[0], kViewerHeight);
    viewer.LoadFromFile(warmUpPath);  // fonts and caches that any open needs
    viewer.Clear();
    const ResidentByKind residentBefore = ResidentMemoryByKind();
    const long before = PeakKilobytes();
    const long filesBefore = FileBackedKilobytes();
    viewer.LoadFromFile(path);
    const double extra = static_cast<double>(PeakKilobytes() - before) * 1024;
    const ResidentByKind residentAfter = ResidentMemoryByKind();
    // Code that runs for the first time is read in from its file: in the peak, not the book's.
    const double code = static_cast<double>(FileBackedKilobytes() - filesBefore) * 1024;
    const BookText book = ParseBook(ReadBookFile(path));
    const double utf16 = static_cast<double>(book.text.size()) * 2;
    const double table = LineTableBytes(book, viewer.LineCount());
    constexpr double kMegabyte = 1024.0 * 1024;
    const double ratio = extra / (utf16 + table);
    std::printf(
        "memory %s: extra peak %8.1f MB (code read in %.1f MB), UTF-16 text %6.1f MB + line table %5.1f MB   ratio "
        "%.2f (without the code %.2f)   target %.2f  %s\n",
        qPrintable(path.section(u'/', -1)), extra / kMegabyte, code / kMegabyte, utf16 / kMegabyte, table / kMegabyte,
        ratio, (extra - code) / (utf16 + table), target, ratio <= target ? "met" : "NOT MET");
    // What is resident once the book is open, by the kind of memory that holds it, as the page
    // tables have it: on many cores the open's resident memory grows to its end, so this is
    // what its peak is made of. The peak above is the kernel's running count, which there lags
    // behind the page tables by up to a megabyte.
    std::printf("  resident after the open, grown by kind of memory:");
    for (size_t kind = 0; kind < residentAfter.size(); ++kind)
        std::printf("%s %s %.2f MB", kind == 0 ? "" : ",", MemoryKindName(static_cast<MemoryKind>(kind)),
                    (residentAfter[kind] - residentBefore[kind]) / kMegabyte);
    std::printf("\n");
    return 0;
}

// The first paint after opening a book that is one paragraph of 1 MB.
void FirstPaintOfOneParagraph(const QString& text, int runs) {
    QTemporaryDir scratch;
    const QString onePath = scratch.filePath("one-paragraph.txt");
    QFile one(onePath);
    one.open(QIODevice::WriteOnly);
    one.write(text.left(kOneParagraphCharacters).replace(u'\n', u' ').toUtf8());
    one.close();
    BookViewer viewer;
    viewer.SetTextFont(DesignFont());
    viewer.resize(kWidths[0], kViewerHeight);
    const double firstPaint = MedianMilliseconds(runs, [&] {
        viewer.LoadFromFile(onePath);
        viewer.grab();
    });
    std::printf("one paragraph of 1 MB, width %d: open and first paint %.1f ms\n", kWidths[0], firstPaint);
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each line as it comes, also into a file
    QApplication application(argc, argv);
    if (argc > 4 && std::strcmp(argv[1], "--memory") == 0)
        return MeasureMemory(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), std::atof(argv[4]));
    const bool twoCores = argc > 1 && std::strcmp(argv[1], "--two-cores") == 0;
    const bool shapes = argc > 1 && std::strcmp(argv[1], "--shapes") == 0;
    const bool realText = argc > 1 && std::strcmp(argv[1], "--real-text") == 0;
    const bool againstFloor = argc > 1 && std::strcmp(argv[1], "--floor") == 0;
    const bool reading = argc > 1 && std::strcmp(argv[1], "--reading") == 0;
    const bool option = twoCores || shapes || realText || againstFloor || reading;
    if (argc < 2 + (option ? 1 : 0)) {
        std::fprintf(stderr,
                     "usage: %s BOOKS_DIRECTORY [RUNS]\n       %s --two-cores BOOKS_DIRECTORY [RUNS]\n"
                     "       %s --shapes BOOKS_DIRECTORY [RUNS]\n       %s --real-text BOOKS_DIRECTORY [RUNS]\n"
                     "       %s --floor BOOKS_DIRECTORY [RUNS]\n       %s --reading BOOKS_DIRECTORY [RUNS]\n"
                     "       %s --memory BOOK WARM_UP_BOOK TARGET\n",
                     argv[0], argv[0], argv[0], argv[0], argv[0], argv[0], argv[0]);
        return 2;
    }
    const int first = option ? 2 : 1;
    const QString books = QString::fromLocal8Bit(argv[first]);
    const int runs = argc > first + 1 ? std::max(std::atoi(argv[first + 1]), 1) : kDefaultRuns;
    std::printf("%s %d pt, median of %d runs\n", kFontFamily, kFontPointSize, runs);
    if (twoCores) {
        std::printf("on two cores:\n");
        CompareWithDocument(books, {kBooks3[1], kBooks3[2]}, runs, false);
        return 0;
    }
    if (realText) {
        CompareRealText(books, runs);
        return 0;
    }
    if (againstFloor) {
        CompareWithFloor(books, runs);
        return 0;
    }
    if (reading) {
        CompareReadingWithFloor(books, runs);
        return 0;
    }
    const QString zipf = DecodePlainText(ReadBookFile(PathOf(books, kBooks3[1].file)));
    if (shapes) {
        CompareShapes(books, zipf, std::min(runs, kBigBookRuns));
        return 0;
    }
    PrintBooks(books);
    CompareWithDocument(books, std::vector<Book>(std::begin(kBooks3), std::end(kBooks3)), runs, true);
    ComparePairs(books, kBooks30, std::size(kBooks30), kBigBookRuns);
    ComparePairs(books, kRtfBooks, std::size(kRtfBooks), runs);
    CompareLongParagraphs(zipf, runs);
    FirstPaintOfOneParagraph(DecodePlainText(ReadBookFile(PathOf(books, kBooks3[0].file))), runs);
    CompareShapes(books, zipf, kBigBookRuns);
    CompareRealText(books, runs);
    return 0;
}
