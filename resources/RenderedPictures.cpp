/*
 * Finds a picture by exact name and size in the built table; the returned image uses the table's
 * pixels without a copy.
 */
#include "RenderedPictures.h"

QImage RenderedPictureImage(const QString& name, int size) {
    for (int i = 0; i < kRenderedPictureCount; ++i) {
        const RenderedPicture& picture = kRenderedPictures[i];
        if (picture.size == size && name == QLatin1String(picture.name))
            return QImage(reinterpret_cast<const uchar*>(picture.pixels), size, size,
                          QImage::Format_ARGB32_Premultiplied);
    }
    return QImage();
}
