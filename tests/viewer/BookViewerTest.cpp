/*
 * Drives a BookViewer, a child of a shown window, with small books written to a temporary folder,
 * and checks what comes out: display lines, the top line, signals, error texts and painted pixels.
 * The fixture fixes the font and derives viewer widths from its metrics, so a test can tell
 * beforehand where lines break. Books go in through LoadFromFile and results come back through
 * LineCount, LineText and TopLine. A relayout after a change of width or font is counted through
 * the Relaid signal.
 */
#include "QStringPrinting.h"
#include "ViewerTesting.h"
#include "viewer/widget/BookViewer.h"

#include <QApplication>
#include <QFile>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <climits>
#include <cmath>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include "HeldByAnotherProcess.h"
#include "platform/File.h"

namespace {

constexpr char kWord[] = "слово";

QString Words(int count) {
    QStringList words;
    for (int i = 0; i < count; ++i) words << QString(kWord);
    return words.join(u' ');
}

// "слово" in Windows-1251 as RTF escapes.
constexpr char kRtfWord[] = "\\'f1\\'eb\\'ee\\'e2\\'ee";

class BookViewerTest : public testing::Test {
protected:
    // The signal is connected last, so the resize and font change made here cannot enter the
    // count. Each test then starts from 0 with a viewer 600 wide.
    void SetUp() override {
        ASSERT_TRUE(directory_.isValid());
        window_.resize(1000, 600);
        viewer_ = new BookViewer(&window_);
        viewer_->SetTextFont(TestFont());
        viewer_->resize(600, 400);
        window_.show();
        QObject::connect(viewer_, &BookViewer::Relaid, [this] { ++relaidCount_; });
    }

    // A viewer width at which exactly `words` words of the test text fit on a line.
    static int WidthForWords(int words) {
        const QFontMetricsF metrics(TestFont());
        // Half the advance of a blank and a word is spare room: for 3 words the text width is
        // about 3.5 words, so rounding cannot push the third word out and a fourth cannot fit. The
        // side margins are added because the viewer lays text out between them.
        const qreal slack = metrics.horizontalAdvance(QString(" ") + QString(kWord)) / 2;
        return static_cast<int>(std::ceil(metrics.horizontalAdvance(Words(words)) + slack)) +
               2 * BookViewer::kSideMargin;
    }

    QString WriteFile(const QString& name, const QByteArray& bytes) { return WriteFileIn(directory_, name, bytes); }
    QStringList Lines() const { return LinesOf(*viewer_); }

    // Declared before the window, so the folder is removed after the viewer is gone.
    QTemporaryDir directory_;
    QWidget window_;
    // Owned by window_ as its child and deleted with it; the fixture must not delete it.
    BookViewer* viewer_ = nullptr;
    int relaidCount_ = 0;
};

TEST_F(BookViewerTest, PlainTextLinesAtTwoWidths) {
    // Seven words, an empty paragraph and two words. Three to a line they give 3, 3, 1, an empty
    // line and 2; five to a line, 5, 2, an empty line and 2. The final newline starts no further
    // line.
    const QString path = WriteFile("book.txt", (Words(7) + "\n\n" + Words(2) + "\n").toUtf8());
    viewer_->resize(WidthForWords(3), 400);
    viewer_->LoadFromFile(path);
    // A line broken by wrapping keeps the blank it was broken at; a paragraph's last line has
    // none.
    const QString three = Words(3) + " ";
    EXPECT_EQ(Lines(), QStringList({three, three, Words(1), "", Words(2)}));

    viewer_->resize(WidthForWords(5), 400);
    EXPECT_EQ(Lines(), QStringList({Words(5) + " ", Words(2), "", Words(2)}));
    // Just the second resize counts: neither the resize before a book was there nor the load
    // itself emits Relaid.
    EXPECT_EQ(relaidCount_, 1);
}

TEST_F(BookViewerTest, RichTextLinesAtTwoWidths) {
    const QByteArray word(kRtfWord);
    const QByteArray sevenWords = (word + " ").repeated(6) + word;
    // The blank after a control word such as \b or \tab ends that word and is not text, while the
    // blank after the closing brace is. \line starts a new display line, so the second paragraph
    // shows two words and then one at both widths.
    const QString path =
        WriteFile("book.rtf", "{\\rtf1\\ansi\\ansicpg1251 " + sevenWords + "\\par {\\b " + word + "} " + word +
                                  "\\line " + word + "\\par " + word + "\\tab " + word + "\\par}");
    viewer_->resize(WidthForWords(3), 400);
    viewer_->LoadFromFile(path);
    const QString tabbed = QString(kWord) + "\t" + QString(kWord);
    const QString three = Words(3) + " ";
    EXPECT_EQ(Lines(), QStringList({three, three, Words(1), Words(2), Words(1), tabbed}));

    viewer_->resize(WidthForWords(5), 400);
    EXPECT_EQ(Lines(), QStringList({Words(5) + " ", Words(2), Words(2), Words(1), tabbed}));
}

TEST_F(BookViewerTest, ContentDecidesBetweenRichAndPlainText) {
    // Each name contradicts its content: the \rtf1 header makes a .txt file rich text, and a .rtf
    // file without it is shown with its braces and control words.
    viewer_->LoadFromFile(WriteFile("rich.txt", "{\\rtf1 {\\b Bold} text}"));
    EXPECT_EQ(Lines(), QStringList({"Bold text"}));
    viewer_->LoadFromFile(WriteFile("plain.rtf", "{\\b not rich}"));
    EXPECT_EQ(Lines(), QStringList({"{\\b not rich}"}));
}

TEST_F(BookViewerTest, EmptyTextHasNoLines) {
    viewer_->LoadFromFile(WriteFile("empty.txt", ""));
    EXPECT_EQ(viewer_->LineCount(), 0);
    // With no lines even index 0 is out of range and reads as an empty string.
    EXPECT_EQ(viewer_->LineText(0), "");
    viewer_->ScrollLines(5);
    EXPECT_EQ(viewer_->TopLine(), 0);
}

TEST_F(BookViewerTest, ScrollingClampsAndReachesTheLastLine) {
    viewer_->LoadFromFile(WriteFile("lines.txt", "a\nb\nc\nd\ne\n"));
    ASSERT_EQ(viewer_->LineCount(), 5);
    viewer_->ScrollLines(2);
    EXPECT_EQ(viewer_->TopLine(), 2);
    viewer_->ScrollLines(1000);
    // 2 + 1000 stops at 5 - 1 = 4: the last line can stand on top, with nothing below it.
    EXPECT_EQ(viewer_->TopLine(), 4);
    EXPECT_EQ(viewer_->LineText(viewer_->TopLine()), "e");
    // 4 + INT_MAX does not fit in an int, so the clamp has to hold without the sum wrapping round
    // to a negative line.
    viewer_->ScrollLines(INT_MAX);
    EXPECT_EQ(viewer_->TopLine(), 4);
    viewer_->ScrollLines(-1);
    EXPECT_EQ(viewer_->TopLine(), 3);
    viewer_->ScrollLines(INT_MIN);
    EXPECT_EQ(viewer_->TopLine(), 0);
    EXPECT_EQ(viewer_->LineText(5), "");
    EXPECT_EQ(viewer_->LineText(-1), "");
}

TEST_F(BookViewerTest, NewBookStartsAtItsFirstLine) {
    viewer_->LoadFromFile(WriteFile("first.txt", "a\nb\nc"));
    viewer_->ScrollLines(2);
    viewer_->LoadFromFile(WriteFile("second.txt", "x\ny"));
    EXPECT_EQ(viewer_->TopLine(), 0);
    EXPECT_EQ(Lines(), QStringList({"x", "y"}));
}

TEST_F(BookViewerTest, FilesThatCannotBeReadThrowWithPathAndReason) {
    struct Case {
        QString path;
        QString message;
    };
    const QString missing = directory_.filePath("нет такой.txt");
    const QString folder = directory_.path();
    for (const Case& c : {Case{missing, "Не удалось открыть файл «" + missing + "»: Нет такого файла или каталога"},
                          Case{folder, "Не удалось открыть файл «" + folder + "»: Это каталог"}}) {
        try {
            viewer_->LoadFromFile(c.path);
            ADD_FAILURE() << "no error for " << c.path.toStdString();
        } catch (const BookLoadError& error) {
            EXPECT_EQ(QString::fromUtf8(error.what()), c.message);
        }
    }
}

// A file held without sharing, as every database handle holds its file (opening a book
// holds the database so while the book loads), cannot be read as a book, whether this
// process or another holds it; a file that others only read along loads.
TEST_F(BookViewerTest, AFileHeldWithoutSharingCannotBeReadAsABook) {
    // The content is plain text despite the name, so the last load can show that the holds alone
    // stood in the way.
    const QString path = WriteFile("ivan.trdb", "a\nb");
    const std::string pathBytes = QFile::encodeName(path).toStdString();
    const QString busy = "Не удалось открыть файл «" + path +
                         "»: Файл занят (он открыт без совместного доступа, например как база закладок)";
    auto expectBusy = [&](const char* holder) {
        try {
            viewer_->LoadFromFile(path);
            ADD_FAILURE() << "read although " << holder << " holds it";
        } catch (const BookLoadError& error) {
            EXPECT_EQ(QString::fromUtf8(error.what()), busy) << holder;
        }
    };
    {
        // The block limits how long this hold lasts: it must be gone before the other process
        // tries to take its own.
        platform::File database;
        ASSERT_TRUE(database.OpenExisting(pathBytes, platform::FileAccess::ReadOnly));
        expectBusy("this process");
    }
    {
        HeldByAnotherProcess other(pathBytes);
        ASSERT_TRUE(other.Holding());
        expectBusy("another process");
    }
    // flock locks belong to an open file description, so this descriptor counts as a separate
    // reader even within the same process. LOCK_NB makes a leftover exclusive hold fail the test
    // at once instead of hanging it.
    const int reader = ::open(pathBytes.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(reader, LOCK_SH | LOCK_NB), 0);
    viewer_->LoadFromFile(path);
    ::close(reader);
    EXPECT_EQ(Lines(), QStringList({"a", "b"}));
}

TEST_F(BookViewerTest, FailedLoadKeepsTheShownBook) {
    viewer_->LoadFromFile(WriteFile("book.txt", "a\nb\nc"));
    viewer_->ScrollLines(1);
    // The load has to fail before the old book is touched: both its lines and the scrolled
    // position are checked afterwards.
    EXPECT_THROW(viewer_->LoadFromFile(directory_.filePath("missing.txt")), BookLoadError);
    EXPECT_EQ(Lines(), QStringList({"a", "b", "c"}));
    EXPECT_EQ(viewer_->TopLine(), 1);
}

// A text of numbered words: the line that holds a word can be told by its text.
QString NumberedWords(int count) {
    QStringList words;
    // Counting starts at 1, so the last word bears the count itself, as w400 for 400 words.
    for (int i = 1; i <= count; ++i) words << QStringLiteral("w%1").arg(i);
    return words.join(u' ');
}

// Compares whole words, so w1 is not found in a line that holds just w12. Empty parts come from
// the blank at the end of a wrapped line.
bool HoldsWord(const QString& line, const QString& word) { return line.split(u' ', Qt::SkipEmptyParts).contains(word); }

TEST_F(BookViewerTest, RelayoutKeepsTheFirstShownCharacterOnTop) {
    viewer_->LoadFromFile(WriteFile("long.txt", (NumberedWords(300) + "\n" + NumberedWords(300)).toUtf8()));
    viewer_->ScrollLines(7);
    const QString firstWord = viewer_->LineText(viewer_->TopLine()).section(u' ', 0, 0);
    const int countBefore = viewer_->LineCount();

    viewer_->resize(250, 400);
    EXPECT_EQ(relaidCount_, 1);
    EXPECT_GT(viewer_->LineCount(), countBefore);
    // The word may now stand in the middle of the top line, since the narrower lines break
    // elsewhere; hence a search in the line and not a comparison with its start.
    EXPECT_TRUE(HoldsWord(viewer_->LineText(viewer_->TopLine()), firstWord)) << firstWord.toStdString();

    // Read afresh, because the top line may now begin with an earlier word than the one followed
    // so far.
    const QString newFirstWord = viewer_->LineText(viewer_->TopLine()).section(u' ', 0, 0);
    viewer_->SetTextFont(TestFont(20));
    EXPECT_EQ(relaidCount_, 2);
    EXPECT_TRUE(HoldsWord(viewer_->LineText(viewer_->TopLine()), newFirstWord)) << newFirstWord.toStdString();
    EXPECT_EQ(viewer_->TextFont().pointSize(), 20);
}

TEST_F(BookViewerTest, RelayoutKeepsTheLastLineReachable) {
    viewer_->LoadFromFile(WriteFile("long.txt", NumberedWords(400).toUtf8()));
    viewer_->ScrollLines(INT_MAX);
    const int lastBefore = viewer_->TopLine();
    // The wider viewer needs fewer lines, so the old top index would lie past the end; the top
    // must move to the new last line.
    viewer_->resize(1000, 400);
    EXPECT_LT(viewer_->TopLine(), lastBefore);
    EXPECT_EQ(viewer_->TopLine(), viewer_->LineCount() - 1);
    EXPECT_TRUE(HoldsWord(viewer_->LineText(viewer_->TopLine()), "w400"));
}

TEST_F(BookViewerTest, WheelReportsLineStepsAndDoesNotScroll) {
    viewer_->LoadFromFile(WriteFile("lines.txt", "a\nb\nc\nd\ne\nf\ng\nh"));
    std::vector<int> steps;
    QObject::connect(viewer_, &BookViewer::WheelStepped, [&steps](int lines) { steps.push_back(lines); });
    const auto turn = [this](int delta) {
        // The pixel delta is left empty and the turn given as an angle, where 120 is one notch of
        // a common wheel.
        QWheelEvent event(QPointF(10, 10), viewer_->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewer_, &event);
    };
    const int perNotch = QApplication::wheelScrollLines();
    turn(-120);  // towards the user: on towards the end
    turn(240);
    turn(60);  // half notches add up
    turn(60);
    // Four turns give three reports, as the first half notch emits nothing by itself. With 3 lines
    // to a notch they are 3, -6 and -3: a turn away from the user is negative.
    EXPECT_EQ(steps, std::vector<int>({perNotch, -2 * perNotch, -perNotch}));
    EXPECT_EQ(viewer_->TopLine(), 0);
}

TEST_F(BookViewerTest, TakesFocusOnlyByClickAndReportsIt) {
    EXPECT_EQ(viewer_->focusPolicy(), Qt::ClickFocus);
    int entered = 0;
    QObject::connect(viewer_, &BookViewer::Entered, [&entered] { ++entered; });
    // Sent straight to the viewer, so the result does not depend on the window being active.
    QFocusEvent event(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(viewer_, &event);
    EXPECT_EQ(entered, 1);
}

// How many pixels of the viewer's picture have the colour.
int PixelsOf(const QImage& image, const QColor& color) {
    // Counts exact matches: the blended edge pixels of smoothed letters belong to neither the text
    // colour nor the background.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) == color;
    return count;
}

TEST_F(BookViewerTest, PaintsTextInItsColourOnTheBackgroundUnlessBlank) {
    const QColor background(10, 20, 30);
    const QColor text(250, 0, 0);
    viewer_->SetBackgroundColor(background);
    viewer_->SetTextColor(text);
    viewer_->LoadFromFile(WriteFile("book.txt", "Жирный шрифт\nи ещё строка"));
    viewer_->ScrollLines(1);

    const QImage shown = viewer_->grab().toImage();
    const int area = shown.width() * shown.height();
    EXPECT_GT(PixelsOf(shown, text), 0);
    EXPECT_LT(PixelsOf(shown, background), area);
    EXPECT_GT(PixelsOf(shown, background), area / 2);

    viewer_->SetBlank(true);
    const QImage blank = viewer_->grab().toImage();
    // Blank means that every pixel, margins included, has the background colour, while the book
    // stays loaded with its two lines.
    EXPECT_EQ(PixelsOf(blank, background), area);
    EXPECT_EQ(viewer_->LineCount(), 2);
}

}  // namespace
