#pragma once
// Helpers of the tests that open books in a viewer: the font the tests lay out with,
// writing a book file, the viewer's display lines, and pictures for books.

#include "viewer/widget/BookViewer.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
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
