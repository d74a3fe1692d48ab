// Opening a plain-text book in the viewer (read, decode, lay out, count lines) against
// QTextDocument::setPlainText plus a full layout of the same decoded text at the same
// width, in the same run. Prints the median of several runs and their ratio.
//   bench_open_book BOOK [RUNS]

#include "viewer/BookFile.h"
#include "viewer/BookViewer.h"
#include "viewer/PlainTextDecoding.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int kWidths[] = {600, 1000};
constexpr int kDefaultRuns = 5;
constexpr int kViewerHeight = 800;
constexpr char kFontFamily[] = "DejaVu Sans";
constexpr int kFontPointSize = 10;

// The median time of runs calls of work, in milliseconds.
double MedianMilliseconds(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

int DocumentLineCount(const QTextDocument& document) {
    int lines = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        lines += block.layout()->lineCount();
    return lines;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s BOOK [RUNS]\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::max(std::atoi(argv[2]), 1) : kDefaultRuns;
    QFont font(QString::fromLatin1(kFontFamily));
    font.setPointSize(kFontPointSize);
    const QString text = DecodePlainText(ReadBookFile(path));
    std::printf("book %s: %lld characters, %s %d pt, median of %d runs\n", argv[1], static_cast<long long>(text.size()),
                kFontFamily, kFontPointSize, runs);

    for (const int width : kWidths) {
        BookViewer viewer;
        viewer.SetTextFont(font);
        viewer.resize(width, kViewerHeight);
        int viewerLines = 0;
        const double open = MedianMilliseconds(runs, [&] {
            viewer.LoadFromFile(path);
            viewerLines = viewer.LineCount();
        });

        int documentLines = 0;
        const double baseline = MedianMilliseconds(runs, [&] {
            QTextDocument document;
            document.setDefaultFont(font);
            document.setTextWidth(width);
            document.setPlainText(text);
            document.documentLayout()->blockBoundingRect(document.lastBlock());
            documentLines = DocumentLineCount(document);
        });

        std::printf("width %4d: open %8.1f ms (%d lines)   QTextDocument %8.1f ms (%d lines)   ratio %.2f\n", width,
                    open, viewerLines, baseline, documentLines, open / baseline);
    }
    return 0;
}
