#pragma once
// The pictures of a book: which bytes make one, the size it is shown at, and decoding it.
// PNG, JPEG, GIF (its first frame) and SVG are shown, read by Qt's image readers (SVG where
// Qt's SVG module is there, and only a drawing that takes no picture from elsewhere).

#include "viewer/formats/BookText.h"

#include <QImage>
#include <QSize>
#include <optional>

// The picture of these bytes: nothing when they are no picture that is shown, or when their size
// cannot be read or is too big to decode.
std::optional<Picture> ReadPicture(QByteArray data);
// The size a picture of size is shown at in a line width pixels wide: its own, or scaled
// down to that width with its aspect kept (never up); never less than one pixel.
QSize ShownPictureSize(QSize size, qreal width);
// The picture decoded at the size shown; a null image when its bytes cannot be decoded.
QImage DecodePicture(const Picture& picture, QSize shown);
