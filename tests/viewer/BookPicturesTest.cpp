// Pictures in books: the PNG and JPEG pictures of rich text read as paragraphs of their own
// when they stand alone in one, else as characters of their text; a picture's paragraph
// shown as one display line of its height, scaled down to the viewer's width when wider
// (never up) with its aspect kept.
//
// pictures.rtf was written for these tests as a word processor writes pictures: a PNG in
// a \pict of its own, a JPEG in \shppict with a metafile stand-in in \nonshppict, and a
// metafile alone, which is not shown.

#include "BookTextTesting.h"
#include "QStringPrinting.h"
#include "ViewerTesting.h"
#include "viewer/widget/BookViewer.h"
#include "viewer/formats/RtfReader.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(RtfPictures, APictureAloneIsAParagraphAndOneAmongTextStaysInItsParagraph) {
    const BookText book = ReadRtf(Fixture("pictures.rtf"));
    EXPECT_EQ(Paragraphs(book),
              QStringList({"Перед синей картинкой.", PictureText(),
                           "Между картинками " + PictureText() + " и после зелёной.", "", "Конец.", ""}));
    ASSERT_EQ(book.pictures.size(), 2u);
    EXPECT_EQ(book.pictures[0].size, QSize(64, 32));
    EXPECT_EQ(book.pictures[1].size, QSize(48, 48));
    EXPECT_EQ(book.paragraphs[1].picture, 0);
    EXPECT_EQ(book.paragraphs[2].picture, -1);
    ASSERT_EQ(book.inlinePictures.size(), 1u);
    EXPECT_EQ(book.inlinePictures[0].picture, 1);
    EXPECT_EQ(book.text[book.inlinePictures[0].position], QChar(kPictureCharacter));
    EXPECT_EQ(book.inlinePictures[0].position, book.paragraphs[2].start + 17);
}

struct RtfCase {
    const char* name;
    QByteArray rtf;
    QStringList paragraphs;
};

void PrintTo(const RtfCase& c, std::ostream* out) { *out << c.name; }

class RtfPicture : public testing::TestWithParam<RtfCase> {};

TEST_P(RtfPicture, ReadsAsExpected) { EXPECT_EQ(Paragraphs(ReadRtf(GetParam().rtf)), GetParam().paragraphs); }

const QByteArray kPng = Encoded(Filled(3, 2, Qt::blue), "PNG");
const QByteArray kPngHex = kPng.toHex();

INSTANTIATE_TEST_SUITE_P(
    Groups, RtfPicture,
    testing::Values(RtfCase{"HexWithLineBreaks",
                            "{\\rtf1 {\\pict\\pngblip " + kPngHex.left(20) + "\r\n" + kPngHex.mid(20) + "}\\par}",
                            {PictureText(), ""}},
                    RtfCase{"Binary",
                            "{\\rtf1 {\\pict\\pngblip\\bin" + QByteArray::number(kPng.size()) + " " + kPng + "}b}",
                            {PictureText() + "b"}},
                    RtfCase{"ShapePictureOnce",
                            "{\\rtf1 a{\\*\\shppict{\\pict\\pngblip " + kPngHex + "}}{\\nonshppict{\\pict\\pngblip " +
                                kPngHex + "}}b\\par}",
                            {"a" + PictureText() + "b", ""}},
                    RtfCase{
                        "InASkippedDestination", "{\\rtf1 a{\\*\\shpinst{\\pict\\pngblip " + kPngHex + "}}b}", {"ab"}},
                    RtfCase{"MetafileIsSkipped", "{\\rtf1 a{\\pict\\wmetafile8 " + kPngHex + "}b}", {"ab"}},
                    RtfCase{"DamagedHex", "{\\rtf1 a{\\pict\\pngblip " + kPngHex.left(30) + "}b}", {"ab"}},
                    RtfCase{"CutInThePicture", "{\\rtf1 a\\par{\\pict\\pngblip " + kPngHex, {"a", ""}},
                    RtfCase{"TwoParagraphEndsAfterIt",
                            "{\\rtf1 {\\pict\\pngblip " + kPngHex + "}\\par\\par c}",
                            {PictureText(), "", "c"}}));

constexpr int kPictureSpacePoints = 6;
constexpr int kPointsPerInch = 72;

struct PictureCase {
    const char* name;
    QByteArray (*book)();
    QColor color;
    int viewerWidth;
    QSize shown;  // the picture's size on the screen
};

void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.name << " at " << c.viewerWidth; }

class PictureLine : public testing::TestWithParam<PictureCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(directory_.isValid());
        viewer_.SetTextFont(TestFont());
        viewer_.SetBackgroundColor(Qt::white);
        viewer_.resize(GetParam().viewerWidth, 400);
        viewer_.show();
        viewer_.LoadFromFile(WriteFileIn(directory_, "book", GetParam().book()));
    }

    QTemporaryDir directory_;
    BookViewer viewer_;
};

// The picture is the second of three paragraphs.
QByteArray FictionBook(const QImage& picture, const char* format) {
    return "<FictionBook xmlns:l=\"http://www.w3.org/1999/xlink\"><body><p>Сверху</p><image l:href=\"#p\"/>"
           "<p>Снизу</p></body><binary id=\"p\">" +
           Encoded(picture, format).toBase64() + "</binary></FictionBook>";
}

QByteArray RichText(const QImage& picture, const char* format, const char* blip) {
    return QByteArray("{\\rtf1\\ansi Top\\par\\qc{\\pict") + blip + " " + Encoded(picture, format).toHex() +
           "}\\par\\ql Bottom\\par}";
}

TEST_P(PictureLine, IsOneLineOfThePicturesHeight) {
    ASSERT_EQ(viewer_.LineCount(), 3);
    EXPECT_EQ(viewer_.LineText(1), PictureText());
    const PictureCase& c = GetParam();
    const int textWidth = c.viewerWidth - 2 * BookViewer::kSideMargin;
    const int spaceAfter = c.name[0] == 'F' ? kPictureSpacePoints * viewer_.logicalDpiY() / kPointsPerInch : 0;

    // The picture on top: it starts at the top of the text, centred, and the next line
    // starts below it.
    viewer_.ScrollLines(1);
    const QImage shown = viewer_.grab().toImage();
    const QRect picture = PaintedRect(shown, c.color);
    EXPECT_EQ(
        picture,
        QRect(QPoint(BookViewer::kSideMargin + (textWidth - c.shown.width()) / 2, BookViewer::kTopMargin), c.shown));
    const QRect text = PaintedRect(shown, Qt::black);
    EXPECT_GE(text.top(), picture.bottom() + 1 + spaceAfter) << "the line below the picture";
    EXPECT_LT(text.top(), picture.bottom() + 1 + spaceAfter + 8);

    // The line above it shows above it.
    viewer_.ScrollLines(-1);
    const QImage fromTheTop = viewer_.grab().toImage();
    EXPECT_GT(PaintedRect(fromTheTop, c.color).top(), PaintedRect(fromTheTop, Qt::black).top());
    EXPECT_EQ(PaintedRect(fromTheTop, c.color).size(), c.shown);
}

const QImage kRed = Filled(240, 120, QColor(220, 30, 30));
const QImage kGreen = Filled(300, 150, QColor(30, 160, 60));

INSTANTIATE_TEST_SUITE_P(
    Sizes, PictureLine,
    testing::Values(
        PictureCase{"FB2 PNG", [] { return FictionBook(kRed, "PNG"); }, kRed.pixelColor(0, 0), 600, {240, 120}},
        PictureCase{"FB2 PNG", [] { return FictionBook(kRed, "PNG"); }, kRed.pixelColor(0, 0), 128, {120, 60}},
        PictureCase{"FB2 JPEG", [] { return FictionBook(kGreen, "JPEG"); }, kGreen.pixelColor(0, 0), 1000, {300, 150}},
        PictureCase{"FB2 JPEG", [] { return FictionBook(kGreen, "JPEG"); }, kGreen.pixelColor(0, 0), 208, {200, 100}},
        PictureCase{
            "RTF PNG", [] { return RichText(kRed, "PNG", "\\pngblip"); }, kRed.pixelColor(0, 0), 300, {240, 120}},
        PictureCase{"RTF JPEG",
                    [] { return RichText(kGreen, "JPEG", "\\jpegblip"); },
                    kGreen.pixelColor(0, 0),
                    159,
                    {151, 76}}));

}  // namespace
