// Start-up: from the start of a new process to the end of its window's first paint,
// Folivant's own start-up (RunProgram, with the user's settings, database and file
// associations in a home folder of its own) against a bare QApplication with an empty
// QMainWindow shown, and against the same window showing one line of text (the least any
// window with text pays: the font configuration, the font database, one font and its
// glyphs), the three started in turn in every run; the medians of the runs' ratios. The
// first start of the program (the first run's settings and associations) is timed apart.
//   bench_startup [RUNS]

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>
#include "BenchHome.h"
#include "Timing.h"
#include "ui/Program.h"

namespace {

constexpr int kDefaultRuns = 15;
// The variable that tells a started copy of this program which start-up to run.
constexpr char kChildVariable[] = "FOLIVANT_BENCH_STARTUP";
constexpr char kProgramChild[] = "program";
constexpr char kBaselineChild[] = "baseline";
constexpr char kTextChild[] = "text";
const char* const kTextLine = "База данных";

long long NowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Watches for the first paint of a window; once the event loop is back from that paint,
// prints the monotonic clock and ends the process at once.
class FirstPaintWatch : public QObject {
protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (!seen_ && event->type() == QEvent::Paint && object->isWidgetType()) {
            seen_ = true;
            QTimer::singleShot(0, [] {
                std::printf("%lld\n", NowNanoseconds());
                std::fflush(stdout);
                _exit(0);
            });
        }
        return false;
    }

private:
    bool seen_ = false;
};

// Runs from the QApplication's constructor, in the program's start-up as in the baseline.
void WatchFirstPaint() { QCoreApplication::instance()->installEventFilter(new FirstPaintWatch); }

int RunBaseline(int argc, char** argv, bool withText) {
    QApplication application(argc, argv);
    QMainWindow window;
    if (withText) window.setCentralWidget(new QLabel(QString::fromUtf8(kTextLine)));
    window.show();
    return application.exec();
}

// Starts this program as the child named; returns the milliseconds from the start to its
// first paint.
double TimeChild(const char* child) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kChildVariable, child);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const long long start = NowNanoseconds();
    process.start(QCoreApplication::applicationFilePath(), {});
    if (!process.waitForFinished(30000)) {
        std::fprintf(stderr, "the %s start-up did not end\n", child);
        std::exit(1);
    }
    const long long painted = std::atoll(process.readAllStandardOutput().constData());
    if (painted <= start) {
        std::fprintf(stderr, "the %s start-up painted no window\n", child);
        std::exit(1);
    }
    return (painted - start) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* child = std::getenv(kChildVariable)) {
        qAddPreRoutine(WatchFirstPaint);
        unsetenv(kChildVariable);
        if (std::string(child) == kProgramChild) return RunProgram(argc, argv);
        return RunBaseline(argc, argv, std::string(child) == kTextChild);
    }
    const int runs = argc > 1 ? std::max(std::atoi(argv[1]), 1) : kDefaultRuns;
    const BenchHome home;
    QCoreApplication application(argc, argv);
    const double firstStart = TimeChild(kProgramChild);
    std::vector<double> program, baseline, text;
    for (int run = 0; run < runs; ++run) {
        program.push_back(TimeChild(kProgramChild));
        baseline.push_back(TimeChild(kBaselineChild));
        text.push_back(TimeChild(kTextChild));
    }
    std::printf(
        "start-up to the first paint, median of %d: Folivant %.1f ms, bare QMainWindow %.1f ms, ratio %.2f; "
        "the window with one line of text %.1f ms, Folivant against it %.2f "
        "(the first start in a new home %.1f ms)\n",
        runs, Median(program), Median(baseline), MedianRatio(program, baseline), Median(text),
        MedianRatio(program, text), firstStart);
    return 0;
}
