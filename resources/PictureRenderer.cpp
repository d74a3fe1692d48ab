// Renders the command pictures when the program is built, so that its start-up renders none:
// each SVG drawing at each size given, into a C++ source of their pixels (ARGB32,
// premultiplied, in this machine's byte order, rows from the top) for RenderedPictures.h.
//   PictureRenderer OUTPUT.cpp SIZE... -- DRAWING.svg...

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
#include <cstring>

namespace {

// Picture by picture, as the program drew them at run time before.
QImage Rendered(QSvgRenderer& renderer, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return image;
}

int Fail(const char* what, const char* name) {
    std::fprintf(stderr, "PictureRenderer: %s %s\n", what, name);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    int at = 2;
    QList<int> sizes;
    for (; at < argc && std::strcmp(argv[at], "--") != 0; ++at) sizes << std::atoi(argv[at]);
    if (argc < 2 || at == argc || sizes.isEmpty()) return Fail("usage:", "OUTPUT.cpp SIZE... -- DRAWING.svg...");
    QByteArray pixels;
    QByteArray table;
    int count = 0;
    for (++at; at < argc; ++at) {
        QSvgRenderer renderer(QString::fromLocal8Bit(argv[at]));
        if (!renderer.isValid()) return Fail("not a drawing:", argv[at]);
        const QByteArray name = QFileInfo(QString::fromLocal8Bit(argv[at])).completeBaseName().toUtf8();
        for (int size : sizes) {
            const QImage image = Rendered(renderer, size);
            table += "    {\"" + name + "\", " + QByteArray::number(size) + ", kPixels + " +
                     QByteArray::number(pixels.count(',')) + "},\n";
            const auto* words = reinterpret_cast<const quint32*>(image.constBits());
            for (qsizetype i = 0; i < image.sizeInBytes() / 4; ++i)
                pixels += "0x" + QByteArray::number(words[i], 16) + (i % 8 == 7 ? ",\n" : ",");
            ++count;
        }
    }
    QFile output(QString::fromLocal8Bit(argv[1]));
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate)) return Fail("cannot write", argv[1]);
    const qint64 written = output.write(
        "// Made by PictureRenderer when the program was built.\n#include \"RenderedPictures.h\"\n\n"
        "namespace {\nconst quint32 kPixels[] = {\n" +
        pixels + "};\n}  // namespace\n\nconst RenderedPicture kRenderedPictures[] = {\n" + table +
        "};\nconst int kRenderedPictureCount = " + QByteArray::number(count) + ";\n");
    return written >= 0 && output.flush() ? 0 : Fail("cannot write", argv[1]);
}
