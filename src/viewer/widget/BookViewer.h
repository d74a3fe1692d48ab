#pragma once
// The reading widget: shows a whole book laid out at its width into display lines, from a
// top line that only the program moves. It has no scroll bars, never scrolls by itself and
// keeps no keyboard focus (it reports that it got the focus so the owner can pass it on).

#include <QColor>
#include <QFont>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "text/BookLoadError.h"
#include "viewer/layout/TextRange.h"

class BookDocument;  // the loaded text with its formatting and its display lines

class BookViewer : public QWidget {
    Q_OBJECT
public:
    // Blank space between the widget's left and right edges and the text, in pixels: the
    // text is laid out at the widget's width less twice this.
    static constexpr int kSideMargin = 4;
    static constexpr int kTopMargin = 2;  // blank space above the top line, in pixels

    explicit BookViewer(QWidget* parent = nullptr);
    ~BookViewer() override;

    // Empties the viewer (0 lines, top line 0).
    void Clear();
    // While blank the viewer paints only its background; its text is kept, so a book
    // whose load fails can be shown again unchanged.
    void SetBlank(bool blank);
    // Reads the file whole: rich text when its content starts with "{\rtf", a FictionBook
    // book when it is one or a ZIP archive of one, else plain text with code-page
    // detection. The new text replaces the shown one only when the load succeeded; the
    // view then starts at its first line. Throws BookLoadError, also when the book does
    // not fit in the memory left or is an archive that cannot be read. pathBytes is the
    // path as the file system's bytes, used exactly as given, also when they are not UTF-8.
    void LoadFromFile(const std::string& pathBytes);
    void LoadFromFile(const QString& path);

    // Display lines at the current width and font; a last empty line is not counted.
    int LineCount() const;
    // The text of display line index without its line break; empty beyond the end.
    QString LineText(int index) const;
    // The offset in the book's text of the first match of text (case-sensitive) that begins
    // on line first or beyond, towards the end (down) or the start; -1 when there is none.
    // A match may run over the wrap onto the next line.
    int32_t FindText(const QString& text, int first, bool down) const;
    int TopLine() const;
    // Moves the top line by lines (positive: towards the end), clamped to 0 .. count - 1.
    // A move of the top line ends the marking of found text.
    void ScrollLines(int lines);
    // Shows length characters from offset in the selection colours until the top line
    // moves or the text is laid out again.
    void MarkText(int32_t offset, int32_t length);

    // Character positions and lines, at the current layout. LineStartOffset is -1 outside
    // the lines; LineOfOffset clamps to the lines that count.
    int32_t LineStartOffset(int line) const;
    int LineOfOffset(int32_t offset) const;
    // Up to length characters of the book's text from offset; empty outside it.
    QString TextAt(int32_t offset, int32_t length) const;
    // The offset of the occurrence of text nearest to offset: within offset's paragraph
    // when there is one there, else anywhere in the book; -1 when the book has none.
    int32_t FindNear(const QString& text, int32_t offset) const;
    // The width the lines are broken at, in whole pixels (0 without a book), and the
    // resolution that indents are measured in.
    int LaidOutWidth() const;
    int LaidOutDotsPerInch() const;

    // The font of text without formatting of its own (the default character format).
    QFont TextFont() const;
    // The text font and the fonts made of it that books are mostly laid out in (a
    // FictionBook book's emphasis, strong and headings), as the layout resolves them.
    std::vector<QFont> CommonBookFonts() const;
    // Lays the book out in font; throws std::bad_alloc, keeping the font and lines it had,
    // when there is no memory for the new lines.
    void SetTextFont(const QFont& font);
    // The default text colour; an invalid QColor is the automatic (window-text) colour.
    QColor TextColor() const;
    void SetTextColor(const QColor& color);
    // The background shown. SetBackgroundColor with an invalid QColor (as at the start) gives
    // the designed background, the palette's button face, which follows the palette.
    QColor BackgroundColor() const;
    void SetBackgroundColor(const QColor& color);
    bool BackgroundIsDesigned() const;

signals:
    // The viewer received the keyboard focus (a click into it).
    void Entered();
    // The mouse wheel turned over the viewer by this many line steps (positive: towards
    // the end of the book).
    void WheelStepped(int steps);
    // The text was laid out again (new width or font); the top line is now the line that
    // holds the first character shown before, and the line count may have changed. A big
    // book is laid out again once its width has settled (while the window's edge is
    // dragged it keeps the lines it had); until then every answer is of the lines it has.
    void Relaid();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // Lays the text out again at the current width in font, which becomes the viewer's,
    // keeping the line that holds the first character shown on top, and emits Relaid.
    // Without memory for the new lines it throws std::bad_alloc and the viewer stays as it was.
    void Relayout(const QFont& font);
    // The colour of text without a colour of its own: the text colour, or for the automatic
    // one on a fixed background the palette's window text when it reads well there, else
    // black or white.
    QColor ShownTextColor() const;
    // Where the lines are painted: below a blank strip at the top.
    QRect TextArea() const;

    std::unique_ptr<BookDocument> document_;
    QTimer settledWidth_;  // lays a big book out again when it runs out
    int topLine_ = 0;
    TextRange marked_;  // found text shown in the selection colours
    bool blank_ = false;
    QFont font_;
    QColor textColor_;
    QColor backgroundColor_;
    int wheelRemainder_ = 0;  // angle delta not yet turned into line steps
};
