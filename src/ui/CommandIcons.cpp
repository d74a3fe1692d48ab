#include "ui/CommandIcons.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include "RenderedPictures.h"
#include "viewer/widget/ReadableTextColor.h"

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

// Whether the bars, in the palette's button face, are dark: white contrasts more with them
// than black.
bool BarsAreDark() {
    const QColor face = QGuiApplication::palette().color(QPalette::Button);
    return ContrastRatio(Qt::white, face) > ContrastRatio(Qt::black, face);
}

// The picture with a light outline one pixel wide (two at twice the size) around all it
// draws, so that its dark strokes stand out of a dark bar.
QImage WithLightOutline(const QImage& picture) {
    QImage silhouette = picture;
    QPainter tint(&silhouette);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(silhouette.rect(), Qt::white);
    tint.end();
    QImage outlined(picture.size(), QImage::Format_ARGB32_Premultiplied);
    outlined.fill(Qt::transparent);
    QPainter painter(&outlined);
    const int width = picture.width() / kCommandIconSize;
    for (int dy = -width; dy <= width; ++dy)
        for (int dx = -width; dx <= width; ++dx) painter.drawImage(dx, dy, silhouette);
    painter.drawImage(0, 0, picture);
    painter.end();
    return outlined;
}

// Rendered when the program was built, so the icons need no plugin nor any rendering at
// run time; 16 pixels for the bars, 32 for screens scaled by two.
QIcon IconFromPicture(const QString& name, bool outlined = false) {
    QIcon icon;
    for (int size : {kCommandIconSize, 2 * kCommandIconSize}) {
        const QImage image = RenderedPictureImage(name, size);
        if (image.isNull()) return QIcon();
        icon.addPixmap(QPixmap::fromImage(outlined ? WithLightOutline(image) : image));
    }
    return icon;
}
}  // namespace

QIcon CommandIcon(int index) {
    if (index < 0 || index >= kCommandIconCount) return QIcon();
    return IconFromPicture(QString::fromLatin1(kCommandPictures[index]), BarsAreDark());
}

QIcon ProgramIcon() { return IconFromPicture(QStringLiteral("folivant")); }

QIcon ExpandButtonIcon() { return IconFromPicture(QStringLiteral("expand")); }
