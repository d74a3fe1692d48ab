#pragma once
// Helpers of the tests that open books in a viewer: the font the tests lay out with,
// writing a book file, the viewer's display lines, pictures for books and where a colour
// is painted.

#include "viewer/widget/BookViewer.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

inline QFont TestFont(int pointSize = 12) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(pointSize);
    return font;
}

// Writes bytes to the file name in directory; its path.
inline QString WriteFileIn(const QTemporaryDir& directory, const QString& name, const QByteArray& bytes) {
    const QString path = directory.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

inline QStringList LinesOf(const BookViewer& viewer) {
    QStringList lines;
    for (int i = 0; i < viewer.LineCount(); ++i) lines << viewer.LineText(i);
    return lines;
}

// A picture of one colour, and its bytes in an image format ("PNG", "JPEG").
inline QImage Filled(int width, int height, const QColor& color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

inline QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Where the colour is painted in the picture: the smallest rectangle that holds every pixel
// close to it, in the rows fromRow .. toRow - 1 (toRow -1: down to the bottom).
inline QRect PaintedRect(const QImage& image, const QColor& color, int fromRow = 0, int toRow = -1) {
    QRect rect;
    for (int y = fromRow; y < (toRow < 0 ? image.height() : toRow); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - color.red()) + std::abs(pixel.green() - color.green()) +
                    std::abs(pixel.blue() - color.blue()) <
                60)
                rect |= QRect(x, y, 1, 1);
        }
    return rect;
}
