#pragma once
// What the screen shows of a widget: the pixels of its window where the widget is, as the
// window last flushed them (not a fresh painting of the widget, as QWidget::grab gives).

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

inline QImage ShownOnScreen(const QWidget& widget) {
    QApplication::processEvents();
    const QWidget& window = *widget.window();
    const QPoint origin = widget.mapTo(&window, QPoint(0, 0));
    return window.screen()
        ->grabWindow(window.winId(), origin.x(), origin.y(), widget.width(), widget.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}
