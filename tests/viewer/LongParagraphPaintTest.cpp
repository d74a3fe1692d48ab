// A huge paragraph is painted from layouts of the lines around the top line only; what it
// shows is what the whole paragraph laid out at once shows.

#include "viewer/formats/BookFile.h"
#include "viewer/widget/BookViewer.h"
#include "viewer/layout/ParagraphLayout.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <climits>
#include <gtest/gtest.h>

namespace {

// About 50,000 characters of numbered words in one paragraph after a short one.
QByteArray PlainBook() {
    QByteArray text = "Начало.\n";
    for (int word = 0; word < 4000; ++word)
        text += "рукопись" + QByteArray::number(word) + (word % 97 == 0 ? "\t" : " ");
    return text + "\nКонец.";
}

// The same as RTF, indented, with space before and a bold and a coloured run inside.
QByteArray RichBook() {
    QByteArray text =
        "{\\rtf1\\ansi{\\colortbl;\\red200\\green0\\blue0;}Start.\\par\\pard\\li300\\fi400\\sb200\\sa100 ";
    for (int word = 0; word < 4000; ++word) {
        const QByteArray w = "paragraph" + QByteArray::number(word);
        text += word % 500 == 7 ? "{\\b " + w + "} " : word % 300 == 11 ? "{\\cf1\\i " + w + "} " : w + " ";
    }
    return text + "\\par\\pard End.\\par}";
}

struct BookCase {
    const char* name;
    QByteArray (*bytes)();
};

void PrintTo(const BookCase& book, std::ostream* out) { *out << book.name; }

class LongParagraphPaintTest : public testing::TestWithParam<BookCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(directory_.isValid());
        path_ = directory_.filePath("book");
        QFile file(path_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam().bytes());
        file.close();
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(11);
        viewer_.SetTextFont(font);
        viewer_.resize(500, 300);
        viewer_.LoadFromFile(path_);
    }

    // The viewer's picture with the top line at top, painted from layouts of whole paragraphs.
    QImage PaintedWhole(int top) const {
        const BookText book = ParseBook(ReadBookFile(path_));
        LayoutSettings settings;
        settings.font = viewer_.TextFont();
        const std::vector<QTextCharFormat> formats = CharFormatsOf(book, settings.font);
        settings.width = viewer_.width() - 2 * BookViewer::kSideMargin;
        settings.dotsPerInch = viewer_.logicalDpiX();
        QImage image(viewer_.size(), QImage::Format_RGB32);
        image.fill(viewer_.palette().color(QPalette::Button));
        QPainter painter(&image);
        painter.setPen(viewer_.palette().color(QPalette::WindowText));
        const QRect area = image.rect().adjusted(0, BookViewer::kTopMargin, 0, 0);
        painter.setClipRect(area);  // the strip above the top line stays blank
        int line = 0;
        qreal y = 0;
        bool started = false;
        for (int p = 0; p < static_cast<int>(book.paragraphs.size()) && (!started || y < area.bottom() + 1); ++p) {
            QTextLayout layout;
            LayOutParagraph(layout, book, formats, p, settings);
            if (!started && line + layout.lineCount() > top) {
                y = area.top() - layout.lineAt(top - line).y();
                started = true;
            }
            line += layout.lineCount();
            if (!started) continue;
            layout.draw(&painter, QPointF(BookViewer::kSideMargin, y), {}, QRectF(area));
            y += ParagraphHeight(layout, book, p, settings);
        }
        return image;
    }

    QTemporaryDir directory_;
    QString path_;
    BookViewer viewer_;
};

TEST_P(LongParagraphPaintTest, ShowsWhatTheWholeParagraphShows) {
    ASSERT_GT(viewer_.LineCount(), 200);
    for (const int top : {0, 1, 31, 32, 33, 64, 150, viewer_.LineCount() - 3, viewer_.LineCount() - 1}) {
        viewer_.ScrollLines(INT_MIN);
        viewer_.ScrollLines(top);
        ASSERT_EQ(viewer_.TopLine(), top);
        const QImage shown = viewer_.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_TRUE(shown == PaintedWhole(top)) << "top line " << top;
    }
}

INSTANTIATE_TEST_SUITE_P(Books, LongParagraphPaintTest,
                         testing::Values(BookCase{"plain", &PlainBook}, BookCase{"rich", &RichBook}));

}  // namespace
