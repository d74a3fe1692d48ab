// Pictures within the text of a paragraph (RTF's \pict among the text): each stands on its
// text line as one wide character of its shown size, the line as tall as its tallest
// picture, so a paragraph keeps the lines of its text alone while its pictures fit; one too
// wide for what is left of a line takes a line of its own, as high as it is shown.

#include "BookTextTesting.h"
#include "QStringPrinting.h"
#include "ViewerTesting.h"
#include "viewer/widget/BookViewer.h"

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QColor kBlue(30, 60, 200);
const QString kPicture(QChar(0xFFFC));

// An RTF picture group of a PNG of one colour.
QByteArray Pict(int width, int height, const QColor& color) {
    return "{\\pict\\pngblip " + Encoded(Filled(width, height, color), "PNG").toHex() + "}";
}

// Text as RTF writes it: every letter outside ASCII as \uN with an ASCII stand-in.
QByteArray Rtf(const char* utf8) {
    QByteArray rtf;
    for (const QChar c : QString::fromUtf8(utf8))
        rtf += c.unicode() < 0x80 ? QByteArray(1, static_cast<char>(c.unicode()))
                                  : "\\u" + QByteArray::number(c.unicode()) + "?";
    return rtf;
}

QByteArray Document(const QByteArray& body) { return "{\\rtf1\\ansi\\uc1 " + body + "}"; }

// A FictionBook book of the body's paragraphs, with the picture "p" of the size given.
QByteArray FictionBook(const QByteArray& body, QSize picture) {
    return "<FictionBook xmlns:l=\"http://www.w3.org/1999/xlink\"><body><section>" + body +
           "</section></body><binary id=\"p\">" +
           Encoded(Filled(picture.width(), picture.height(), kBlue), "PNG").toBase64() + "</binary></FictionBook>";
}

class InlinePictureTest : public testing::Test {
protected:
    void Open(const QByteArray& book, int width) {
        ASSERT_TRUE(directory_.isValid());
        viewer_.SetTextFont(TestFont());
        viewer_.SetBackgroundColor(Qt::white);
        viewer_.resize(width, 400);
        viewer_.LoadFromFile(WriteFileIn(directory_, "книга с картинками", book));
    }

    QTemporaryDir directory_;
    BookViewer viewer_;
};

TEST_F(InlinePictureTest, TheFixtureHasTheLinesOfItsTextAlone) {
    // Read without its pictures (both \pict groups skipped), pictures.rtf has six
    // paragraphs, the last one empty and not counted: five lines. The PNG alone in its
    // paragraph takes the empty one's place; the JPEG stays in its sentence.
    Open(Fixture("pictures.rtf"), 600);
    EXPECT_EQ(LinesOf(viewer_), QStringList({"Перед синей картинкой.", kPicture,
                                             "Между картинками " + kPicture + " и после зелёной.", "", "Конец."}));
}

struct Sample {
    const char* name;
    QByteArray book;
    QStringList lines;  // at 600 pixels, each shorter than the line
};

void PrintTo(const Sample& sample, std::ostream* out) { *out << sample.name; }

class SmallInlinePicture : public InlinePictureTest, public testing::WithParamInterface<Sample> {};

TEST_P(SmallInlinePicture, LeavesTheLinesOfTheTextAlone) {
    Open(GetParam().book, 600);
    EXPECT_EQ(LinesOf(viewer_), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Samples, SmallInlinePicture,
    testing::Values(
        Sample{"InASentence",
               Document(Rtf("Вот маленькая ") + Pict(16, 16, kBlue) + Rtf(" картинка в строке.") + "\\par "),
               {"Вот маленькая " + kPicture + " картинка в строке."}},
        Sample{"InALetterOfThreeLines",
               Document(Rtf("Дорогой друг,") + "\\line " + Rtf("посылаю ") + Pict(24, 12, kBlue) +
                        Rtf(" тебе цветок,") + "\\line " + Rtf("твой Иван.") + "\\par " + Rtf("Ответ:") + "\\par "),
               {"Дорогой друг,", "посылаю " + kPicture + " тебе цветок,", "твой Иван.", "Ответ:"}},
        Sample{"TwoTouchingAWord",
               Document(Rtf("слово") + Pict(10, 10, kBlue) + Pict(10, 30, Qt::red) + Rtf("слово и ещё") + "\\par "),
               {"слово" + kPicture + kPicture + "слово и ещё"}},
        Sample{"AtTheStartOfItsParagraph",
               Document(Pict(16, 16, kBlue) + Rtf(" Начало главы.") + "\\par " + Rtf("Дальше.") + "\\par "),
               {kPicture + " Начало главы.", "Дальше."}},
        Sample{"FictionBookInASentence",
               FictionBook("<p>Аня смотрела на закат: <image l:href=\"#p\"/> и писала.</p><p>Дальше.</p>", {20, 14}),
               {"Аня смотрела на закат: " + kPicture + " и писала.", "Дальше."}},
        // A picture alone in its paragraph stays a line of its own.
        Sample{"FictionBookAloneInItsParagraph",
               FictionBook("<p>Сверху</p><p><image l:href=\"#p\"/></p><p>Снизу</p>", {20, 14}),
               {"Сверху", kPicture, "Снизу"}},
        // One whose picture is missing keeps its place in the text and shows nothing.
        Sample{"FictionBookWithoutItsPicture",
               FictionBook("<p>Текст <image l:href=\"#нет\"/> дальше.</p>", {20, 14}),
               {"Текст " + kPicture + " дальше."}}));

TEST_F(InlinePictureTest, BreaksWithTheWordItTouches) {
    // At every width the word and the picture glued to it stand on one line.
    QByteArray body;
    QString text;
    for (int i = 0; i < 12; ++i) body += Rtf("строка "), text += "строка ";
    body += Rtf("слово") + Pict(30, 10, kBlue) + Rtf("хвост");
    text += "слово" + kPicture + "хвост";
    for (int i = 0; i < 12; ++i) body += Rtf(" строка"), text += " строка";
    for (int width = 150; width <= 600; width += 9) {
        Open(Document(body + "\\par "), width);
        const QStringList lines = LinesOf(viewer_);
        const QStringList holding = lines.filter(kPicture);
        ASSERT_EQ(holding.size(), 1) << width;
        EXPECT_TRUE(holding[0].contains("слово" + kPicture + "хвост"))
            << width << ": " << lines.join(" | ").toStdString();
        EXPECT_EQ(lines.join(QString()), text) << "every word once, in its order";
    }
}

TEST_F(InlinePictureTest, AWidePictureTakesALineOfItsOwnAsHighAsItIsShown) {
    Open(Document(Rtf("До ") + Pict(2000, 400, kBlue) + Rtf(" после.") + "\\par " + Rtf("Конец.") + "\\par "), 600);
    EXPECT_EQ(LinesOf(viewer_), QStringList({"До ", kPicture + " ", "после.", "Конец."}));

    // Scaled down to the line (592 pixels) with its aspect kept: 592 × 118, the top of its
    // line when that line is on top, the next line's text below it.
    viewer_.ScrollLines(1);
    const QImage shown = viewer_.grab().toImage();
    const QRect picture = PaintedRect(shown, kBlue);
    EXPECT_EQ(picture, QRect(BookViewer::kSideMargin, BookViewer::kTopMargin, 592, 118));
    const QRect text = PaintedRect(shown, Qt::black);
    EXPECT_GT(text.top(), picture.bottom());
    EXPECT_LT(text.top(), picture.bottom() + 30);
}

TEST_F(InlinePictureTest, ALineIsAsTallAsItsTallestPictureWhichStandsOnTheBaseline) {
    Open(Document(Rtf("Текст ") + Pict(20, 60, kBlue) + Rtf(" текст") + "\\par " + Rtf("Снизу") + "\\par "), 600);
    ASSERT_EQ(viewer_.LineCount(), 2);
    const QImage shown = viewer_.grab().toImage();
    const QRect picture = PaintedRect(shown, kBlue);
    EXPECT_EQ(picture.size(), QSize(20, 60));
    EXPECT_EQ(picture.top(), BookViewer::kTopMargin) << "the line reaches up to the picture";
    // The letters of the first line have no descenders: their bottom is the baseline.
    const QRect firstLine = PaintedRect(shown, Qt::black, 0, picture.bottom() + 3);
    EXPECT_NEAR(firstLine.bottom(), picture.bottom(), 1);
    EXPECT_LT(firstLine.top(), picture.bottom() - 5);
    EXPECT_GT(firstLine.top(), picture.top() + 30) << "the text stands low in the tall line";
    const QRect secondLine = PaintedRect(shown, Qt::black, picture.bottom() + 3);
    EXPECT_GT(secondLine.top(), picture.bottom() + 2);
    // The picture stands between the two words.
    const QRect before = PaintedRect(shown.copy(0, 0, picture.left(), shown.height()), Qt::black);
    EXPECT_FALSE(before.isEmpty());
    EXPECT_TRUE(PaintedRect(shown, Qt::black, 0, picture.bottom() + 3).right() > picture.right());
}

TEST_F(InlinePictureTest, InAHugeParagraphPaintedInPiecesThePictureStandsOnItsLine) {
    QByteArray body;
    for (int i = 0; i < 3000; ++i) body += Rtf("слово ");
    body += Rtf("вот ") + Pict(20, 50, kBlue) + Rtf(" все");
    for (int i = 0; i < 3000; ++i) body += Rtf(" слово");
    Open(Document(body + "\\par "), 600);
    const QStringList lines = LinesOf(viewer_);
    const qsizetype holding = lines.indexOf(QRegularExpression(".*" + kPicture + ".*"));
    ASSERT_GE(holding, 0);
    viewer_.ScrollLines(static_cast<int>(holding));
    const QImage shown = viewer_.grab().toImage();
    const QRect picture = PaintedRect(shown, kBlue);
    EXPECT_EQ(picture, QRect(picture.left(), BookViewer::kTopMargin, 20, 50));
    const QRect text = PaintedRect(shown, Qt::black, 0, picture.bottom() + 3);
    EXPECT_NEAR(text.bottom(), picture.bottom(), 1) << "the line's text beside the picture, on its baseline";
}

}  // namespace
