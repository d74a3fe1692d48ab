// The reading window with big books: one line step of ScView (the key's handler, the
// scroll, a repaint) and End on the 30 MB book, and a search that finds nothing through
// the 3 MB book against QString::indexOf over the whole text, in the same run. Runs in a
// home folder of its own.
//   bench_window BOOKS_DIRECTORY [RUNS]

#include "logic/reading/BookOpening.h"
#include "ui/Program.h"
#include "platform/Desktop.h"
#include "ui/ApplicationTitle.h"
#include "ui/FindDialog.h"
#include "ui/MainWindow.h"
#include "ui/MessageBox.h"
#include "ui/PositionScrollBar.h"
#include "viewer/formats/BookFile.h"
#include "viewer/widget/BookViewer.h"
#include "text/PlainTextDecoding.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>
#include "BenchHome.h"
#include "Timing.h"

namespace {

constexpr int kDefaultRuns = 5;
constexpr int kLineSteps = 2000;
constexpr char kBook3[] = "/book-3mb-cp1251.txt";
constexpr char kBook30[] = "/book-30mb-cp1251.txt";
// Russian letters that the generated books never put together.
const QString kAbsentText = QStringLiteral("несуществующее");

void PressKey(QWidget* widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// A key on ScView and the painting it asks for, delivered at once as the event loop would.
void StepAndPaint(TApp& app, int key) {
    PressKey(app.ScView, key);
    QCoreApplication::sendPostedEvents();
}

}  // namespace

int main(int argc, char** argv) {
    const BenchHome home;
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s BOOKS_DIRECTORY [RUNS]\n", argv[0]);
        return 2;
    }
    const QString books = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::max(std::atoi(argv[2]), 1) : kDefaultRuns;

    platform::SetCommandLine({"/usr/bin/folivant", (home.Path() + "/base.trdb").toStdString()});
    int messages = 0;
    SetMessageBoxHandler([&](const QString&, const QString&, MessageIcon) { ++messages; });
    InstallErrorBox();
    SetApplicationTitle(QStringLiteral("Просмотр"));
    Program program;
    TApp& app = *program.App;
    app.Viewer->SetTextFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    app.resize(1000, 700);
    app.show();
    QApplication::processEvents();

    OpenBook(program.State, app, (books + kBook30).toStdString());
    QApplication::processEvents();
    const int lines = app.Viewer->LineCount();
    std::vector<double> steps;
    for (int i = 0; i < kLineSteps; ++i) {
        const int key = i % 4 == 3 ? Qt::Key_Up : Qt::Key_Down;
        steps.push_back(MedianMilliseconds(1, [&] { StepAndPaint(app, key); }));
    }
    const double end = MedianMilliseconds(
        runs, [&] { StepAndPaint(app, Qt::Key_End); }, [&] { StepAndPaint(app, Qt::Key_Home); });
    std::printf("30 MB book, %d lines, median of %d line steps and %d Ends\n", lines, kLineSteps, runs);
    std::printf("line step: %8.3f ms   target under 1 ms\n", Median(steps));
    std::printf("End:       %8.3f ms   target under 5 ms\n", end);

    OpenBook(program.State, app, (books + kBook3).toStdString());
    QApplication::processEvents();
    PressKey(app.ScView, Qt::Key_Home);
    app.FindDlg->SetFindText(kAbsentText);
    app.FindDlg->SetSearchDown(true);
    const int messagesBefore = messages;
    // As the dialog's find-next button asks for it.
    const double search = MedianMilliseconds(runs, [&] { emit app.FindDlg->Find(); });
    const QString text = DecodePlainText(ReadBookFile(books + kBook3));
    qsizetype found = 0;
    const double indexOf = MedianMilliseconds(runs, [&] { found = text.indexOf(kAbsentText); });
    int byLine = 0;
    const double lineByLine = MedianMilliseconds(1, [&] {
        for (int line = 1; line < app.Viewer->LineCount(); ++line)
            byLine += app.Viewer->LineText(line).contains(kAbsentText) ? 1 : 0;
    });
    std::printf(
        "search:    %8.2f ms (%d not-found messages)   QString::indexOf %6.2f ms (%lld)   ratio %.2f   target 3.00\n",
        search, messages - messagesBefore, indexOf, static_cast<long long>(found), search / indexOf);
    std::printf("           (each line's text searched in turn: %.2f ms)\n", lineByLine);
    return 0;
}
