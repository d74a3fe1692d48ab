#pragma once
// Books opened in the viewer in turn, run by run, so that the machine's load and its drift
// in speed fall on them alike.

#include "Timing.h"
#include "viewer/widget/BookViewer.h"

#include <QFont>
#include <QSize>
#include <QStringList>
#include <vector>

// The times of opening each of paths in a viewer of the size, one vector per book with one
// time per run; lines gets their line counts. Each book is opened once before the runs, for
// the fonts and caches that any open needs.
inline std::vector<std::vector<double>> OpenInTurn(const QStringList& paths, const QFont& font, QSize size, int runs,
                                                   std::vector<int>& lines) {
    BookViewer viewer;
    viewer.SetTextFont(font);
    viewer.resize(size);
    std::vector<std::vector<double>> times(static_cast<size_t>(paths.size()));
    lines.assign(static_cast<size_t>(paths.size()), 0);
    for (const QString& path : paths) viewer.LoadFromFile(path);
    for (int run = 0; run < runs; ++run) {
        for (qsizetype i = 0; i < paths.size(); ++i) {
            times[static_cast<size_t>(i)].push_back(MedianMilliseconds(1, [&] { viewer.LoadFromFile(paths[i]); }));
            lines[static_cast<size_t>(i)] = viewer.LineCount();
        }
    }
    return times;
}
