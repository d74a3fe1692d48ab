#pragma once
// The command pictures, rendered from their SVG drawings when the program was built (by
// PictureRenderer): the bars' size and twice it, so that the start-up renders none of them.

#include <QImage>
#include <QString>

struct RenderedPicture {
    const char* name;  // the drawing's file name without ".svg"
    int size;          // pixels across and down
    const quint32* pixels;
};
extern const RenderedPicture kRenderedPictures[];
extern const int kRenderedPictureCount;

// The picture of that name rendered at size × size pixels (ARGB32, premultiplied); a null
// image when the build rendered none such.
QImage RenderedPictureImage(const QString& name, int size);
