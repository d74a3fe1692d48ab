/*
 * Shows a laid-out book from topLine_ down and keeps that line, the marking and the font in step
 * with the layout. Loading and Relayout both have BookDocument compute the lines first and change
 * the widget's state only when that has succeeded. A new width reaches Relayout at once for a
 * small book and through settledWidth_ for a big one. Wheel turns are only reported by signal; the
 * view itself moves through ScrollLines, which shifts painted pixels where it can and repaints
 * otherwise.
 */
#include "viewer/widget/BookViewer.h"

#include "text/HandlerBoundary.h"
#include "viewer/layout/BookDocument.h"
#include "viewer/formats/BookFile.h"
#include "viewer/formats/FictionBookReader.h"
#include "viewer/layout/ParagraphLayout.h"
#include "viewer/widget/ReadableTextColor.h"

#include <QApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace {

// One notch of a mouse wheel, in the units of QWheelEvent::angleDelta.
constexpr int kWheelNotch = 120;
// A book of up to this many characters is laid out again at once on each resize (in a
// few milliseconds); a bigger one once no resize has come for kSettleMilliseconds.
constexpr qsizetype kImmediateRelayoutCharacters = 500000;
constexpr int kSettleMilliseconds = 150;
// A step of up to this many lines moves the pixels already painted and paints only the
// lines that come into view.
constexpr int kMaxMovedLines = 8;

LayoutSettings LayoutSettingsOf(const QWidget& viewer, const QFont& font) {
    LayoutSettings settings;
    settings.font = font;
    // At least 1, so that a widget narrower than its margins still gives a positive width: 6
    // pixels less two margins of 4 would be -2.
    settings.width = std::max(viewer.width() - 2 * BookViewer::kSideMargin, 1);
    settings.dotsPerInch = viewer.logicalDpiX();
    return settings;
}

}  // namespace

BookViewer::BookViewer(QWidget* parent) : QWidget(parent), font_(font()) {
    setFocusPolicy(Qt::ClickFocus);
    // Qt then doesn't erase the widget before painting, so paintEvent has to fill all of it, blank
    // or not.
    setAttribute(Qt::WA_OpaquePaintEvent);
    settledWidth_.setSingleShot(true);
    settledWidth_.setInterval(kSettleMilliseconds);
    connect(&settledWidth_, &QTimer::timeout, this, [this] {
        RunInEventBoundary([this] {
            // The width may be back at the laid-out one by the time the timer fires, as when an
            // edge is dragged out and returned; the lines then still fit.
            if (document_ && LayoutSettingsOf(*this, font_).width != document_->Settings().width) Relayout(font_);
        });
    });
}

// Defined here, where BookDocument is complete: the header only declares it, and unique_ptr needs
// the whole type to delete it.
BookViewer::~BookViewer() = default;

void BookViewer::Clear() {
    settledWidth_.stop();
    document_.reset();
    topLine_ = 0;
    marked_ = {};
    update();
}

void BookViewer::SetBlank(bool blank) {
    if (blank_ == blank) return;
    blank_ = blank;
    update();
}

void BookViewer::LoadFromFile(const QString& path) { LoadFromFile(QFile::encodeName(path).toStdString()); }

void BookViewer::LoadFromFile(const std::string& pathBytes) {
    std::unique_ptr<BookDocument> document;
    try {
        // Built apart from document_, so a failure in reading or layout leaves the old book, its
        // top line and its marking as they were.
        document = std::make_unique<BookDocument>(ReadBook(pathBytes));
        document->LayOut(LayoutSettingsOf(*this, font_));
    } catch (const std::bad_alloc&) {
        // What the new book took is freed first, so the message and the old book still fit.
        document.reset();
        throw OutOfMemoryError(pathBytes);
    } catch (const UnreadableBookContent& content) {
        throw UnreadableContentError(pathBytes, content);
    }
    // A relayout still pending was meant for the old book; the new one is already laid out at the
    // current width.
    settledWidth_.stop();
    document_ = std::move(document);
    topLine_ = 0;
    marked_ = {};
    update();
}

int BookViewer::LineCount() const { return document_ ? document_->LineCount() : 0; }

QString BookViewer::LineText(int index) const { return document_ ? document_->LineText(index) : QString(); }

int32_t BookViewer::FindText(const QString& text, int first, bool down) const {
    return document_ ? document_->Lines().FindText(document_->Text(), text, first, down) : -1;
}

int BookViewer::TopLine() const { return topLine_; }

void BookViewer::MarkText(int32_t offset, int32_t length) {
    marked_ = {offset, length};
    update();
}

int32_t BookViewer::LineStartOffset(int line) const {
    if (!document_ || line < 0 || line >= LineCount()) return -1;
    return document_->Lines().LineStart(line);
}

int BookViewer::LineOfOffset(int32_t offset) const {
    if (!document_) return 0;
    // LineOf may give a line that LineCount leaves out, such as a last empty one, so the result is
    // held to the counted lines, or 0 when there are none.
    return std::clamp(document_->Lines().LineOf(offset), 0, std::max(LineCount() - 1, 0));
}

QString BookViewer::TextAt(int32_t offset, int32_t length) const {
    // A negative offset is refused here because mid would take it as starting before the text and
    // still return characters; a length past the end is cut by mid itself.
    if (!document_ || offset < 0) return {};
    return document_->Text().text.mid(offset, length);
}

int32_t BookViewer::FindNear(const QString& text, int32_t offset) const {
    if (!document_ || text.isEmpty()) return -1;
    const BookText& book = document_->Text();
    const DisplayLines& lines = document_->Lines();
    const int paragraph = lines.ParagraphOf(lines.LineOf(offset));
    const Paragraph& own = book.paragraphs[static_cast<size_t>(paragraph)];
    const qsizetype inParagraph = book.text.indexOf(text, own.start);
    // indexOf searches on to the end of the book, so a hit counts only when it also ends within
    // the paragraph.
    if (inParagraph >= 0 && inParagraph + text.size() <= own.start + own.length)
        return static_cast<int32_t>(inParagraph);
    const qsizetype after = book.text.indexOf(text, offset);
    const qsizetype before = book.text.lastIndexOf(text, offset);
    if (after < 0) return static_cast<int32_t>(before);
    // The smaller distance wins and a tie goes to the earlier match: from offset 100, matches at
    // 130 and 80 are 30 and 20 away, so 80 is returned. With no match before, the one after is
    // taken whatever its distance.
    if (before < 0 || after - offset < offset - before) return static_cast<int32_t>(after);
    return static_cast<int32_t>(before);
}

// Taken from the layout and not from the widget, so while a big book waits for its width to settle
// this is still the old width.
int BookViewer::LaidOutWidth() const { return document_ ? qRound(document_->Settings().width) : 0; }

int BookViewer::LaidOutDotsPerInch() const { return document_ ? qRound(document_->Settings().dotsPerInch) : 0; }

void BookViewer::ScrollLines(int lines) {
    const int64_t last = std::max(LineCount() - 1, 0);
    // Added in 64 bits, since a very large step, such as one meant to reach the end, could
    // overflow int before the clamp.
    const int top = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(topLine_) + lines, 0, last));
    if (top == topLine_) return;
    const int before = topLine_;
    topLine_ = top;
    // The highlight is among the painted pixels and would be moved along with them, so dropping it
    // takes a full repaint.
    if (!marked_.IsEmpty()) {
        marked_ = {};
        update();
        return;
    }
    const QRect area = TextArea();
    if (blank_ || !isVisible() || std::abs(top - before) > kMaxMovedLines) {
        update();
        return;
    }
    // Moved pixels show what a full paint would only when the lines move by whole pixels.
    const qreal distance = document_->Distance(before, top);
    // A distance of 36 can be moved, 36.5 can't; and from the area's height on, no painted pixel
    // would stay in view.
    if (distance != std::round(distance) || std::abs(distance) >= area.height()) {
        update();
        return;
    }
    // Moving towards the end shifts the pixels up; Qt then asks for a paint of just the strip
    // uncovered. The area leaves out the top margin, which stays blank.
    scroll(0, -static_cast<int>(distance), area);
}

QRect BookViewer::TextArea() const { return rect().adjusted(0, kTopMargin, 0, 0); }

QFont BookViewer::TextFont() const { return font_; }

std::vector<QFont> BookViewer::CommonBookFonts() const {
    // Holds formats and no text, just to have CharFormatsOf turn them into fonts the way it does
    // for a book; resolve then fills in from font_ what a format leaves unset.
    BookText formats;
    formats.textFormats = CommonFictionBookFormats();
    std::vector<QFont> fonts;
    for (const QTextCharFormat& format : CharFormatsOf(formats, font_)) fonts.push_back(format.font().resolve(font_));
    return fonts;
}

void BookViewer::SetTextFont(const QFont& font) {
    // Setting the same font again costs no layout, keeps the marking and emits no Relaid.
    if (font == font_) return;
    Relayout(font);
}

QColor BookViewer::TextColor() const { return textColor_; }

void BookViewer::SetTextColor(const QColor& color) {
    textColor_ = color;
    update();
}

QColor BookViewer::BackgroundColor() const {
    return backgroundColor_.isValid() ? backgroundColor_ : palette().color(QPalette::Button);
}

bool BookViewer::BackgroundIsDesigned() const { return !backgroundColor_.isValid(); }

void BookViewer::SetBackgroundColor(const QColor& color) {
    backgroundColor_ = color;
    update();
}

QColor BookViewer::ShownTextColor() const {
    if (textColor_.isValid()) return textColor_;
    const QColor system = palette().color(QPalette::WindowText);
    // A background kept from another theme may not suit this palette's text colour.
    return BackgroundIsDesigned() ? system : ReadableTextColor(system, backgroundColor_);
}

void BookViewer::Relayout(const QFont& font) {
    if (!document_) {
        font_ = font;
        update();
        return;
    }
    settledWidth_.stop();
    // Line numbers mean nothing across layouts, but text offsets do, so the top line is remembered
    // by its first character and must be read before LayOut replaces the lines.
    const int32_t firstShown = topLine_ < document_->Lines().TotalCount() ? document_->Lines().LineStart(topLine_) : 0;
    document_->LayOut(LayoutSettingsOf(*this, font));  // throws, changing nothing, without memory
    font_ = font;
    topLine_ = std::clamp(document_->Lines().LineOf(firstShown), 0, std::max(LineCount() - 1, 0));
    marked_ = {};
    update();
    emit Relaid();
}

void BookViewer::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Comes before the test for blank, as nothing else clears what was painted earlier.
    painter.fillRect(rect(), BackgroundColor());
    if (blank_ || !document_) return;
    painter.setPen(ShownTextColor());
    // The line above the top one is laid out with it and would reach into the strip.
    painter.setClipRect(TextArea());
    const TextMarking marking{marked_, palette().color(QPalette::Highlight),
                              palette().color(QPalette::HighlightedText)};
    document_->Paint(painter, topLine_, TextArea(), event->rect(), BookViewer::kSideMargin, marking);
}

void BookViewer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A change of height alone ends here, as line breaks depend only on the width.
    if (!document_ || LayoutSettingsOf(*this, font_).width == document_->Settings().width) return;
    if (document_->Text().text.size() <= kImmediateRelayoutCharacters)
        RunInEventBoundary([this] { Relayout(font_); });
    else
        settledWidth_.start();
}

void BookViewer::wheelEvent(QWheelEvent* event) {
    event->accept();
    // High-resolution wheels send parts of a notch; they add up to whole line steps.
    wheelRemainder_ += event->angleDelta().y();
    // Division truncates towards zero, so both directions behave alike: three deltas of 50 give
    // one notch and leave 30, while -130 gives -1 and leaves -10.
    const int notches = wheelRemainder_ / kWheelNotch;
    if (notches == 0) return;
    wheelRemainder_ -= notches * kWheelNotch;
    // Qt's delta is positive when the wheel turns away from the user, which here means towards the
    // start, hence the minus: at 3 lines a notch, one such notch emits -3.
    emit WheelStepped(-notches * QApplication::wheelScrollLines());
}

void BookViewer::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    emit Entered();
}
