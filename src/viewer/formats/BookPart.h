#pragma once
// One part of a book being read from markup (a FictionBook body, the title block, the
// content of an EPUB): its paragraphs with their runs of formatting, white space folded as
// XML and HTML fold it, and the title block that both formats put at the top.

#include "viewer/formats/BookText.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

// The block layout that both markup formats share, lengths in points.
// Blocks within blocks are indented up to this much.
constexpr double kMaxBlockIndent = 216;
constexpr double kHeadingSpaceBefore = 12;
constexpr double kHeadingSpaceAfter = 6;
constexpr double kPictureSpace = 6;
constexpr char kMonospaceFamily[] = "monospace";

// White space as XML and HTML have it.
inline bool IsXmlSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// The paragraphs, each followed by '\n'. A picture's paragraph, and a picture within a
// paragraph's text, refer to their picture by the index of the reference.
class BookPart {
public:
    explicit BookPart(bool notes = false) : notes_(notes) {}

    bool Notes() const { return notes_; }
    // Whether a paragraph has begun: text was written since the last one ended.
    bool HasText() const { return text_.size() > paragraphStart_; }
    size_t ParagraphCount() const { return paragraphs_.size(); }

    // Appends text with white space as in XML: a run of it is one space, none at the start
    // of a paragraph or after a tab or a line break.
    void AppendText(QStringView text, int32_t format);
    // Appends text as it is, white space kept (preformatted text).
    void AppendVerbatim(QStringView text, int32_t format);
    void AppendTab(int32_t format);
    // A break within the paragraph.
    void AppendLineBreak(int32_t format);
    void EndParagraph(int32_t format);
    // A paragraph of the picture of reference; nothing while a paragraph has begun.
    void AddPicture(int32_t reference, int32_t format);
    // A picture within the text of the paragraph being written.
    void AppendPicture(int32_t reference, int32_t format);
    // Whether the paragraph being written holds one picture and nothing else.
    bool HoldsOnlyAPicture() const;
    // Ends the paragraph that HoldsOnlyAPicture as that picture's paragraph.
    void EndAsPicture(int32_t format);
    // Ends a paragraph that has begun and was not ended (the document ended in it, or another
    // body began in it).
    void Finish() {
        if (HasText()) EndParagraph(0);
    }

    // The indices that another part read on its own refers to, as this part has them: its
    // text formats, its paragraph formats and its pictures' references.
    struct Renumbering {
        std::vector<int32_t> textFormats;
        std::vector<int32_t> paragraphFormats;
        std::vector<int32_t> pictures;
    };
    // Appends the paragraphs of other, renumbered; no paragraph has begun in either part.
    void Append(const BookPart& other, const Renumbering& renumbering);
    // Makes room for the paragraphs of others, to be appended, so that the part is not
    // copied as it grows.
    void ReserveFor(const std::vector<const BookPart*>& others);

    // Makes the part the whole text of book, which has no paragraphs yet, each picture's
    // paragraph with the index of its picture in pictureOfReference; false, and nothing
    // done, when a picture has none.
    bool MoveTo(BookText& book, const std::vector<int32_t>& pictureOfReference);
    // Appends the paragraphs to book, each picture's paragraph with the index of its
    // picture in pictureOfReference; a picture that has none is left out.
    void AppendTo(BookText& book, const std::vector<int32_t>& pictureOfReference) const;

private:
    void Append(QStringView text, int32_t format, bool foldSpace);
    void AddRun(qsizetype from, int32_t format);
    void TrimTrailingSpace();
    // Appends the inline pictures first .. end - 1, moved by shift, to book's; the character
    // of one that has no picture stays in the text and shows nothing.
    static void AppendInlinePictures(const InlinePicture* first, const InlinePicture* end, int32_t shift,
                                     BookText& book, const std::vector<int32_t>& pictureOfReference);

    bool notes_;
    QString text_;
    std::vector<Paragraph> paragraphs_;
    std::vector<FormatRun> runs_;
    std::vector<InlinePicture> inlinePictures_;  // their picture the index of the reference
    int32_t paragraphStart_ = 0;
    size_t paragraphFirstRun_ = 0;
};

// The formats of the title block's authors and of its title.
TextFormat TitleBlockAuthorsFormat();
TextFormat TitleBlockTitleFormat();
// The title block into block: the authors' names, then the book's title, centred and big.
void WriteTitleBlock(BookPart& block, const QStringList& authors, const QString& title, TextFormatTable& textFormats,
                     ParagraphFormatTable& paragraphFormats);
