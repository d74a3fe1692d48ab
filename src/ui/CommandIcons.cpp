#include "ui/CommandIcons.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace {
// The pictures of the image list, in the order of its indices.
constexpr const char* kCommandPictures[kCommandIconCount] = {
    "new-database",    // 0 two overlapping windows
    "open-database",   // 1 a window with an arrow pointing out of it
    "open-book",       // 2 an opening folder with an arrow
    "font",            // 3 a red letter T
    "background",      // 4 a sheet of lined yellow paper
    "bookmarks",       // 5 a red push-pin
    "find",            // 6 a sheet with a magnifying glass
    "options",         // 7 a gear wheel
    "book-shelf",      // 8 a sheet with a dial
    "shrink-font",     // 9 a letter T with a downward arrow
    "grow-font",       // 10 a letter T with an upward arrow
    "open-in-editor",  // 11 a sheet of text
};

// Rendered here rather than through the SVG icon plugin, so the icons need no plugin at
// run time; 16 pixels for the bars, 32 for screens scaled by two.
QIcon IconFromPicture(const QString& name) {
    QSvgRenderer renderer(QStringLiteral(":/icons/%1.svg").arg(name));
    if (!renderer.isValid()) return QIcon();
    QIcon icon;
    for (int size : {kCommandIconSize, 2 * kCommandIconSize}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
}  // namespace

QIcon CommandIcon(int index) {
    if (index < 0 || index >= kCommandIconCount) return QIcon();
    return IconFromPicture(QString::fromLatin1(kCommandPictures[index]));
}

QIcon ProgramIcon() { return IconFromPicture(QStringLiteral("folivant")); }

QIcon ExpandButtonIcon() { return IconFromPicture(QStringLiteral("expand")); }
