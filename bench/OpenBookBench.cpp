// Opening books in the viewer (read, decode, lay out, count lines), each figure the
// median of several runs, as ratios against baselines measured in the same run:
//   the 3 MB plain-text book against QTextDocument::setPlainText plus a full layout of
//   the same decoded text at the same width; the 30 MB book against the 3 MB one; the
//   same text as RTF against the plain text. Then the first paint of a book that is one
//   paragraph of 1 MB.
//   bench_open_book BOOKS_DIRECTORY [RUNS]
// With --memory BOOK it prints the extra peak memory of opening BOOK (run it in a process
// of its own) against the decoded text's size in UTF-16.

#include "viewer/BookFile.h"
#include "viewer/BookViewer.h"
#include "viewer/PlainTextDecoding.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include "Timing.h"
#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int kWidths[] = {600, 1000};
constexpr int kDefaultRuns = 5;
constexpr int kViewerHeight = 800;
constexpr char kFontFamily[] = "DejaVu Sans";
constexpr int kFontPointSize = 10;
constexpr char kBook3[] = "/book-3mb-cp1251.txt";
constexpr char kBook30[] = "/book-30mb-cp1251.txt";
constexpr char kBookRtf[] = "/book-3mb.rtf";
constexpr qsizetype kOneParagraphCharacters = 1000000;

int DocumentLineCount(const QTextDocument& document) {
    int lines = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        lines += block.layout()->lineCount();
    return lines;
}

QFont DesignFont() {
    QFont font(QString::fromLatin1(kFontFamily));
    font.setPointSize(kFontPointSize);
    return font;
}

// The median time of opening path in a viewer width pixels wide; lines gets its line count.
double OpenMilliseconds(const QString& path, int width, int runs, int& lines) {
    BookViewer viewer;
    viewer.SetTextFont(DesignFont());
    viewer.resize(width, kViewerHeight);
    return MedianMilliseconds(runs, [&] {
        viewer.LoadFromFile(path);
        lines = viewer.LineCount();
    });
}

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int MeasureMemory(const QString& path, const QString& warmUpPath) {
    BookViewer viewer;
    viewer.SetTextFont(DesignFont());
    viewer.resize(kWidths[0], kViewerHeight);
    viewer.LoadFromFile(warmUpPath);  // fonts and caches that any open needs
    viewer.Clear();
    const long before = PeakKilobytes();
    viewer.LoadFromFile(path);
    const long extra = PeakKilobytes() - before;
    const double utf16 = double(DecodePlainText(ReadBookFile(path)).size()) * 2 / 1024;
    std::printf("memory:   extra peak %8.1f MB, decoded text in UTF-16 %6.1f MB   ratio %.2f   target 4.00\n",
                double(extra) / 1024, utf16 / 1024, double(extra) / utf16);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    if (argc > 3 && std::strcmp(argv[1], "--memory") == 0)
        return MeasureMemory(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s BOOKS_DIRECTORY [RUNS]\n       %s --memory BOOK WARM_UP_BOOK\n", argv[0],
                     argv[0]);
        return 2;
    }
    const QString books = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::max(std::atoi(argv[2]), 1) : kDefaultRuns;
    const QString book3 = books + kBook3;
    const QString text = DecodePlainText(ReadBookFile(book3));
    std::printf("3 MB book: %lld characters, %s %d pt, median of %d runs\n", static_cast<long long>(text.size()),
                kFontFamily, kFontPointSize, runs);

    for (const int width : kWidths) {
        int lines3 = 0;
        const double open3 = OpenMilliseconds(book3, width, runs, lines3);
        int documentLines = 0;
        const double baseline = MedianMilliseconds(runs, [&] {
            QTextDocument document;
            document.setDefaultFont(DesignFont());
            document.setTextWidth(width);
            document.setPlainText(text);
            document.documentLayout()->blockBoundingRect(document.lastBlock());
            documentLines = DocumentLineCount(document);
        });
        std::printf(
            "width %4d: open 3 MB  %8.1f ms (%d lines)  QTextDocument %8.1f ms (%d lines)  ratio %5.2f  target 0.25\n",
            width, open3, lines3, baseline, documentLines, open3 / baseline);

        int lines30 = 0;
        const double open30 = OpenMilliseconds(books + kBook30, width, std::max(runs / 2, 1), lines30);
        std::printf(
            "width %4d: open 30 MB %8.1f ms (%d lines)  3 MB          %8.1f ms               ratio %5.2f  target "
            "11.00\n",
            width, open30, lines30, open3, open30 / open3);

        int linesRtf = 0;
        const double openRtf = OpenMilliseconds(books + kBookRtf, width, runs, linesRtf);
        std::printf(
            "width %4d: open RTF   %8.1f ms (%d lines)  plain text    %8.1f ms               ratio %5.2f  target "
            "2.00\n",
            width, openRtf, linesRtf, open3, openRtf / open3);
    }

    // The first paint after opening a book that is one paragraph of 1 MB.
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
    return 0;
}
