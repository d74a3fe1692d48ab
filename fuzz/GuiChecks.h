#pragma once
// For the fuzz targets whose books are laid out: Qt's offscreen platform, started once, and
// a book laid out into display lines and painted, pictures included, at its first and its
// last line.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "viewer/layout/BookDocument.h"

inline void StartOffscreenGui() {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication application(argc, argv);
}

inline void CheckLaysOutAndPaints(BookText book) {
    constexpr int kWidth = 320;
    constexpr int kHeight = 240;
    constexpr int kSideMargin = 4;
    BookDocument document(std::move(book));
    LayoutSettings settings;
    settings.font = QFont("DejaVu Sans", 12);
    settings.width = kWidth - 2 * kSideMargin;
    document.LayOut(settings);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    const QRect area = image.rect();
    document.Paint(painter, 0, area, area, kSideMargin);
    document.Paint(painter, std::max(document.LineCount() - 1, 0), area, area, kSideMargin);
}
