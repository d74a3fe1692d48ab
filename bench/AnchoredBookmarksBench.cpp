// Opening a book with 1,000 bookmarks in the database and listing them (what the bookmarks
// dialog does) with the companion file of anchors from another layout, so that every line
// comes from its anchor, against the same without the companion file, where every line is
// the record's own; the two opened in turn in every run. Runs in a home folder of its own.
//   bench_anchored_bookmarks BOOKS_DIRECTORY [RUNS]

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchHome.h"
#include "Timing.h"
#include "database/AnchorFile.h"
#include "database/BookIdentity.h"
#include "database/TrdbLayout.h"
#include "logic/bookmarks/BookmarkAnchors.h"
#include "logic/bookmarks/BookmarkOperations.h"
#include "logic/reading/BookOpening.h"
#include "platform/Desktop.h"
#include "platform/ReplacedFile.h"
#include "ui/MainWindow.h"
#include "ui/MessageBox.h"
#include "ui/Program.h"
#include "viewer/widget/BookViewer.h"

namespace {

constexpr int kDefaultRuns = 25;  // with 9 the ratio of two opens of about 20 ms moved by 0.1 between runs
constexpr int kBookmarks = 1000;
constexpr char kBook[] = "/book-3mb-cp1251.txt";
constexpr int kAnchoredWidth = 600;  // the layout the bookmarks were made in
constexpr int kReadWidth = 1000;     // the layout they are read in

void WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (!platform::ReplaceFileBytes(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, 0644)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const BenchHome home;
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s BOOKS_DIRECTORY [RUNS]\n", argv[0]);
        return 2;
    }
    const std::string book = std::string(argv[1]) + kBook;
    const int runs = argc > 2 ? std::max(std::atoi(argv[2]), 1) : kDefaultRuns;
    const std::string database = (home.Path() + "/base.trdb").toStdString();

    platform::SetCommandLine({"/usr/bin/folivant", database});
    SetMessageBoxHandler([](const QString&, const QString&, MessageIcon) {});
    Program program;
    TApp& app = *program.App;
    app.Viewer->SetTextFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    app.resize(kAnchoredWidth, 700);
    app.show();
    QApplication::processEvents();

    // The bookmarks, spread over the book, with their anchors taken at the first width.
    OpenBook(program.State, app, book);
    const BookViewer& viewer = *app.Viewer;
    std::vector<uint8_t> records(trdb::kHeaderSize, 0);
    std::vector<anchors::TextAnchor> anchors;
    const std::string name = program.State.CurrentBook.FileName;
    for (int i = 0; i < kBookmarks; ++i) {
        const int line = static_cast<int>(int64_t{viewer.LineCount() - 1} * i / kBookmarks);
        const trdb::RecordBytes record = trdb::EncodeBookRecord({name, 1, line});
        records.insert(records.end(), record.begin(), record.end());
        const int32_t start = viewer.LineStartOffset(line);
        anchors.push_back({static_cast<uint32_t>(i), line, name, *program.State.CurrentBookIdentity, LayoutOf(viewer),
                           start, viewer.TextAt(start, kFingerprintLength).toStdString()});
    }
    WriteWhole(database, records);
    const std::vector<uint8_t> companion = anchors::EncodeAnchors(anchors);
    const std::string companionPath = anchors::AnchorFilePath(database);

    app.resize(kReadWidth, 700);
    QApplication::processEvents();
    int listed = 0;
    long long lineSum = 0;
    const auto openAndList = [&] {
        OpenBook(program.State, app, book);
        ListBookmarks(program.State, viewer, [&](int32_t line, const std::string&, const std::string&) {
            ++listed;
            lineSum += line;
        });
    };
    std::vector<double> anchored, plain;
    long long anchoredSum = 0, plainSum = 0;
    for (int run = 0; run < runs; ++run) {
        WriteWhole(companionPath, companion);
        lineSum = 0;
        anchored.push_back(MedianMilliseconds(1, openAndList));
        anchoredSum = lineSum;
        std::remove(companionPath.c_str());
        lineSum = 0;
        plain.push_back(MedianMilliseconds(1, openAndList));
        plainSum = lineSum;
    }
    std::printf("3 MB book, %d bookmarks anchored at width %d, read at %d; %d runs\n", kBookmarks, kAnchoredWidth,
                kReadWidth, runs);
    std::printf("open and list, anchors: %8.2f ms (lines add up to %lld)\n", Median(anchored), anchoredSum);
    std::printf("open and list, none:    %8.2f ms (lines add up to %lld)\n", Median(plain), plainSum);
    std::printf("ratio %.3f   target 1.10   (%d items listed)\n", MedianRatio(anchored, plain), listed);
    return 0;
}
