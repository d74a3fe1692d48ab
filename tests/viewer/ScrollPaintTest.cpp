// A few lines' step moves the painted pixels and paints only what comes into view: what
// the window then shows is what a full paint at the new top line shows, and the strip
// above the top line stays blank either way.

#include "ShownOnScreen.h"
#include "ViewerTesting.h"
#include "viewer/widget/BookViewer.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Numbered words in paragraphs of different lengths, with empty paragraphs between; the
// words of both books have letters that reach below the line.
QByteArray Book() {
    QByteArray text;
    for (int paragraph = 0; paragraph < 60; ++paragraph) {
        for (int word = 0; word < 1 + paragraph * 7 % 40; ++word)
            text += "рукопись" + QByteArray::number(paragraph * 100 + word) + " ";
        text += paragraph % 5 == 4 ? "\n\n" : "\n";
    }
    return text;
}

// The same as RTF with space before and after paragraphs and a bigger font in some.
QByteArray RichBook() {
    QByteArray text = "{\\rtf1\\ansi ";
    for (int paragraph = 0; paragraph < 60; ++paragraph) {
        text += paragraph % 3 == 0 ? "\\pard\\sb120\\sa60 " : "\\pard ";
        if (paragraph % 4 == 1) text += "\\fs32 ";
        for (int word = 0; word < 1 + paragraph * 7 % 40; ++word)
            text += "paragraph" + QByteArray::number(paragraph * 100 + word) + " ";
        text += "\\fs24\\par\n";
    }
    return text + "}";
}

// A FictionBook book of short paragraphs with pictures of different heights between them.
QByteArray PictureBook() {
    QByteArray body;
    QByteArray binaries;
    for (int paragraph = 0; paragraph < 40; ++paragraph) {
        body += "<p>";
        for (int word = 0; word < 1 + paragraph * 7 % 30; ++word) body += "слово" + QByteArray::number(word) + " ";
        body += "</p>";
        if (paragraph % 4 == 1) {
            const QByteArray id = "p" + QByteArray::number(paragraph);
            body += "<image l:href=\"#" + id + "\"/>";
            const QByteArray png = Encoded(
                Filled(30 + paragraph * 11 % 700, 10 + paragraph * 13 % 90, QColor(paragraph * 5, 120, 200)), "PNG");
            binaries += "<binary id=\"" + id + "\">" + png.toBase64() + "</binary>";
        }
    }
    return "<FictionBook xmlns:l=\"http://www.w3.org/1999/xlink\"><body>" + body + "</body>" + binaries +
           "</FictionBook>";
}

// Whether display line begins a paragraph: in both books a paragraph's first word is
// numbered by a whole hundred, and an empty line is a paragraph of its own.
bool StartsParagraph(const BookViewer& viewer, int line) {
    const QString text = viewer.LineText(line);
    if (text.isEmpty()) return true;
    QString number = text.section(' ', 0, 0);
    number.remove(QRegularExpression(QStringLiteral("\\D")));
    return number.toInt() % 100 == 0;
}

struct BookCase {
    const char* name;
    QByteArray (*bytes)();
};

void PrintTo(const BookCase& book, std::ostream* out) { *out << book.name; }

class ScrollPaintTest : public testing::TestWithParam<BookCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(directory_.isValid());
        const QString path = directory_.filePath("book");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam().bytes());
        file.close();
        window_.resize(420, 300);
        viewer_ = new BookViewer(&window_);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(11);
        viewer_->SetTextFont(font);
        viewer_->resize(420, 300);
        viewer_->LoadFromFile(path);
        window_.show();
        QApplication::processEvents();
    }

    // The viewer as the window shows it now.
    QImage Shown() { return ShownOnScreen(*viewer_); }

    QTemporaryDir directory_;
    QWidget window_;
    BookViewer* viewer_ = nullptr;
};

TEST_P(ScrollPaintTest, WhatIsShownAfterEachStepIsAFullPaint) {
    const int steps[] = {1, 1, 3, -2, 8, -1, 5, -8, 2};
    for (const int step : steps) {
        viewer_->ScrollLines(step);
        const QImage shown = Shown();
        const QImage painted = viewer_->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), painted.size());
        ASSERT_TRUE(shown == painted) << "after a step of " << step << " to line " << viewer_->TopLine();
    }
}

// The blank strip above the top line shows the background only, also when the top line
// continues a paragraph whose line above it would reach into the strip.
TEST_P(ScrollPaintTest, TheStripAboveTheTopLineStaysBlank) {
    const QRgb background = viewer_->BackgroundColor().rgb();
    const auto inkedStripPixels = [&](const QImage& image) {
        int inked = 0;
        for (int y = 0; y < BookViewer::kTopMargin; ++y)
            for (int x = 0; x < image.width(); ++x) inked += image.pixel(x, y) != background;
        return inked;
    };
    bool sawParagraphStart = false;
    bool sawContinuation = false;
    const int steps[] = {0, 1, 1, 1, 3, -2, 8, -1, 5, -8, 2, 1, 1, 20, -3, 1};
    for (const int step : steps) {
        viewer_->ScrollLines(step);
        const int top = viewer_->TopLine();
        (StartsParagraph(*viewer_, top) ? sawParagraphStart : sawContinuation) = true;
        EXPECT_EQ(inkedStripPixels(Shown()), 0) << "shown after a step of " << step << " to line " << top;
        EXPECT_EQ(inkedStripPixels(viewer_->grab().toImage()), 0) << "painted at line " << top;
    }
    EXPECT_TRUE(sawParagraphStart && sawContinuation);
}

INSTANTIATE_TEST_SUITE_P(Books, ScrollPaintTest,
                         testing::Values(BookCase{"plain", &Book}, BookCase{"rich", &RichBook},
                                         BookCase{"pictures", &PictureBook}));

}  // namespace
