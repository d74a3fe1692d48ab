/*
 * Turns encoded bytes into pictures in two stages, so that a picture can be held without its
 * pixels. ReadPicture checks the bytes and keeps them, still encoded, with their size in pixels;
 * DecodePicture makes the image later, at a size such as ShownPictureSize gives.
 */
#include "viewer/formats/BookPicture.h"

#include <QBuffer>
#include <QImageReader>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 kBytesPerPixel = 4;
constexpr qint64 kBytesPerMegabyte = 1024 * 1024;

bool IsShownFormat(const QByteArray& format) {
    return format == "png" || format == "jpeg" || format == "gif" || format == "svg";
}

// A drawing that takes a picture from elsewhere (SVG's image element) could read a file
// outside the book: it is not shown.
bool TakesPictureFromElsewhere(const QByteArray& data) {
    // The prefix is optional, so both "<image " and "<svg:image/" match, while a longer name such
    // as "<images>" does not.
    static const QRegularExpression image(QStringLiteral("<([A-Za-z_][-\\w.]*:)?image[\\s/>]"));
    return image.match(QString::fromUtf8(data)).hasMatch();
}

}  // namespace

std::optional<Picture> ReadPicture(QByteArray data) {
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!IsShownFormat(reader.format())) return std::nullopt;
    if (reader.format() == "svg" && TakesPictureFromElsewhere(data)) return std::nullopt;
    const QSize size = reader.size();
    if (size.width() <= 0 || size.height() <= 0) return std::nullopt;
    // What Qt's readers would refuse to allocate is refused here already.
    const qint64 limit = static_cast<qint64>(QImageReader::allocationLimit()) * kBytesPerMegabyte;
    // Counted in 64 bits, as the product can pass an int. With a limit of 256 megabytes, 8192 x
    // 8192 pixels just fit. A limit of 0 means none.
    if (limit > 0 && static_cast<qint64>(size.width()) * size.height() * kBytesPerPixel > limit) return std::nullopt;
    buffer.close();
    return Picture{std::move(data), size};
}

QSize ShownPictureSize(QSize size, qreal width) {
    const int available = std::max(static_cast<int>(std::floor(width)), 1);
    if (size.width() <= available) return size;
    // An 800 x 600 picture in a width of 400.7 becomes 400 x 300; a very flat one keeps a height
    // of 1.
    const double height = static_cast<double>(size.height()) * available / size.width();
    return QSize(available, std::max(static_cast<int>(std::lround(height)), 1));
}

QImage DecodePicture(const Picture& picture, QSize shown) {
    QByteArray data = picture.data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!IsShownFormat(reader.format())) return QImage();
    if (shown != picture.size) reader.setScaledSize(shown);
    QImage image = reader.read();
    // A reader may not deliver the exact size asked for, so the result is scaled once more where
    // it differs.
    if (!image.isNull() && image.size() != shown)
        image = image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}
