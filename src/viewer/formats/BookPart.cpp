/*
 * Builds up a stretch of a book as one text with paragraphs, format runs and inline pictures that
 * point into it by offset. Text, tabs, breaks and pictures go to the open paragraph at the end,
 * and EndParagraph records it and opens the next. Finished parts are joined by Append, which
 * renumbers their formats and pictures, or handed to a BookText by MoveTo or AppendTo. Throughout,
 * runs of the open paragraph lie end to end and the last one ends where the text ends, which
 * trimming and merging rely on.
 */
#include "viewer/formats/BookPart.h"

#include "viewer/formats/UnitBlock.h"

#include <algorithm>

namespace {

// Title block sizes, as multiples of the viewer's font size, and the space below it in points.
constexpr double kAuthorsSize = 1.2;
constexpr double kBookTitleSize = 1.8;
constexpr double kTitleBlockSpaceAfter = 12;

// Whether a blank written at out (in a paragraph that starts at paragraph) is kept: not at
// the paragraph's start, and not behind a blank, a tab or a line break.
bool KeepsBlank(const char16_t* paragraph, const char16_t* out) {
    // Looking at the output rather than the input makes folding work across calls: "a " followed
    // by " b" gives "a b", as the second blank finds the first one already written.
    return out > paragraph && out[-1] != u' ' && out[-1] != u'\t' && out[-1] != QChar::LineSeparator;
}

// Copies the units from in to end to out with each run of XML spaces as one blank, none
// at the paragraph's start or behind a tab or a line break; returns where the copy ends. A
// block without tabs and line ends whose blanks are all kept is copied at once.
char16_t* CopyFoldingSpace(const char16_t* in, const char16_t* end, const char16_t* paragraph, char16_t* out) {
    const auto copyOne = [&](char16_t c) {
        if (!IsXmlSpace(c))
            *out++ = c;
        else if (KeepsBlank(paragraph, out))
            *out++ = u' ';
    };
#ifdef FOLIVANT_UNIT_BLOCK
    for (; end - in >= UnitBlock::kUnits; in += UnitBlock::kUnits) {
        const UnitBlock block(in);
        // Bit i of a mask stands for unit i of the block. For "a  b" blanks is 0110 in binary,
        // shifted left it is 1100, and dropped is 0100: the second blank. The shift leaves bit 0
        // clear, so a blank that opens the block is checked against the output by KeepsBlank
        // instead.
        const unsigned blanks = block.Equal(u' ');
        const unsigned others = block.Equal(u'\t') | block.Equal(u'\n') | block.Equal(u'\r');
        // A blank behind a blank or a line break of the block is not kept.
        const unsigned dropped = blanks & ((blanks | block.Equal(QChar::LineSeparator)) << 1);
        if (others == 0 && dropped == 0 && (!(blanks & 1) || KeepsBlank(paragraph, out))) {
            // Storing a whole block stays within the buffer because out has never advanced further
            // than in, and Append sized the output for the unfolded text.
            block.StoreTo(out);
            out += UnitBlock::kUnits;
        } else {
            for (int i = 0; i < UnitBlock::kUnits; ++i) copyOne(in[i]);
        }
    }
#endif
    // Takes the units left over from the blocks, or the whole text where there is no UnitBlock.
    for (; in < end; ++in) copyOne(*in);
    return out;
}

}  // namespace

// The text is grown to the unfolded size, written through raw pointers and then cut to what was
// kept. text must not view this part's own text, which may be reallocated before it is read.
void BookPart::Append(QStringView text, int32_t format, bool foldSpace) {
    const qsizetype before = text_.size();
    // At least doubling the size when room runs out keeps many small appends from each copying the
    // whole text.
    if (text_.capacity() < before + text.size()) text_.reserve(std::max(before + text.size(), 2 * before));
    text_.resize(before + text.size());
    // Both pointers are taken after the resize, which may move the buffer.
    char16_t* const paragraph = reinterpret_cast<char16_t*>(text_.data()) + paragraphStart_;
    char16_t* out = reinterpret_cast<char16_t*>(text_.data()) + before;
    if (foldSpace)
        out = CopyFoldingSpace(text.utf16(), text.utf16() + text.size(), paragraph, out);
    else
        out = std::copy(text.utf16(), text.utf16() + text.size(), out);
    text_.truncate(out - reinterpret_cast<char16_t*>(text_.data()));
    AddRun(before, format);
}

void BookPart::AppendText(QStringView text, int32_t format) { Append(text, format, true); }

void BookPart::AppendVerbatim(QStringView text, int32_t format) { Append(text, format, false); }

void BookPart::AppendTab(int32_t format) {
    TrimTrailingSpace();
    // The offset is taken after trimming; taken before, it would lie one past the tab's position
    // whenever a blank was removed, and the run would come out empty.
    const qsizetype before = text_.size();
    text_.append(u'\t');
    AddRun(before, format);
}

void BookPart::AppendLineBreak(int32_t format) {
    TrimTrailingSpace();
    const qsizetype before = text_.size();
    text_.append(QChar::LineSeparator);
    AddRun(before, format);
}

// A paragraph without text is recorded too, with length 0 and no runs. The '\n' separates
// paragraphs and belongs to none: text from 10 to 14 gives start 10 and length 4, and the next
// paragraph starts at 15.
void BookPart::EndParagraph(int32_t format) {
    TrimTrailingSpace();
    // A break at the end of a paragraph is no line of its own.
    if (HasText() && text_.back() == QChar::LineSeparator) {
        // Only one break is removed, so of two at the end one remains. Its run shrinks with it,
        // and goes when it becomes empty.
        text_.chop(1);
        if (--runs_.back().length == 0) runs_.pop_back();
        TrimTrailingSpace();
    }
    Paragraph paragraph{paragraphStart_, static_cast<int32_t>(text_.size()) - paragraphStart_};
    paragraph.format = format;
    paragraph.firstRun = static_cast<int32_t>(paragraphFirstRun_);
    paragraph.runCount = static_cast<int32_t>(runs_.size() - paragraphFirstRun_);
    paragraphs_.push_back(paragraph);
    text_.append(u'\n');
    paragraphStart_ = static_cast<int32_t>(text_.size());
    paragraphFirstRun_ = runs_.size();
}

// The picture becomes a paragraph of its own, whose single character has no run. Nothing is added
// while the open paragraph holds text.
void BookPart::AddPicture(int32_t reference, int32_t format) {
    if (HasText()) return;
    text_.append(QChar(kPictureCharacter));
    EndParagraph(format);
    // EndParagraph has just pushed this paragraph, so back() is the picture's.
    paragraphs_.back().picture = reference;
}

void BookPart::AppendPicture(int32_t reference, int32_t format) {
    const qsizetype before = text_.size();
    text_.append(QChar(kPictureCharacter));
    AddRun(before, format);
    inlinePictures_.push_back({static_cast<int32_t>(before), reference});
}

bool BookPart::HoldsOnlyAPicture() const {
    return text_.size() == paragraphStart_ + 1 && !inlinePictures_.empty() &&
           inlinePictures_.back().position == paragraphStart_;
}

// Call only when HoldsOnlyAPicture is true. The inline entry, its character and its run are taken
// back first, since AddPicture does nothing in a paragraph that holds text.
void BookPart::EndAsPicture(int32_t format) {
    const int32_t reference = inlinePictures_.back().picture;
    inlinePictures_.pop_back();
    text_.chop(1);
    runs_.resize(paragraphFirstRun_);
    AddPicture(reference, format);
}

// Both parts should have ended their last paragraph. Text still open has no Paragraph entry, and
// the new paragraphStart_ lies behind it. The renumbering tables are indexed by the other part's
// numbers and give this part's.
void BookPart::Append(const BookPart& other, const Renumbering& renumbering) {
    const auto renumbered = [](const std::vector<int32_t>& indices, int32_t index) {
        return indices[static_cast<size_t>(index)];
    };
    const int32_t shift = static_cast<int32_t>(text_.size());
    const int32_t runShift = static_cast<int32_t>(runs_.size());
    text_.append(other.text_);
    for (Paragraph paragraph : other.paragraphs_) {
        paragraph.start += shift;
        paragraph.format = renumbered(renumbering.paragraphFormats, paragraph.format);
        paragraph.firstRun += runShift;
        if (paragraph.picture >= 0) paragraph.picture = renumbered(renumbering.pictures, paragraph.picture);
        paragraphs_.push_back(paragraph);
    }
    for (FormatRun run : other.runs_) {
        run.start += shift;
        run.format = renumbered(renumbering.textFormats, run.format);
        runs_.push_back(run);
    }
    for (InlinePicture picture : other.inlinePictures_) {
        picture.position += shift;
        picture.picture = renumbered(renumbering.pictures, picture.picture);
        inlinePictures_.push_back(picture);
    }
    paragraphStart_ = static_cast<int32_t>(text_.size());
    paragraphFirstRun_ = runs_.size();
}

// Counts what is already here as well, so that appending these parts afterwards does not regrow
// the buffers.
void BookPart::ReserveFor(const std::vector<const BookPart*>& others) {
    qsizetype characters = text_.size();
    size_t paragraphs = paragraphs_.size();
    size_t runs = runs_.size();
    size_t pictures = inlinePictures_.size();
    for (const BookPart* other : others) {
        characters += other->text_.size();
        paragraphs += other->paragraphs_.size();
        runs += other->runs_.size();
        pictures += other->inlinePictures_.size();
    }
    text_.reserve(characters);
    paragraphs_.reserve(paragraphs);
    runs_.reserve(runs);
    inlinePictures_.reserve(pictures);
}

// Returns false, with the part unchanged, if a picture paragraph has no picture in the book;
// AppendTo can leave such paragraphs out. Otherwise the part is emptied into book, whose text,
// paragraphs and runs are replaced. The last paragraph must be ended, or the chop would take a
// character of it.
bool BookPart::MoveTo(BookText& book, const std::vector<int32_t>& pictureOfReference) {
    for (const Paragraph& paragraph : paragraphs_)
        if (paragraph.picture >= 0 && pictureOfReference[static_cast<size_t>(paragraph.picture)] < 0) return false;
    for (Paragraph& paragraph : paragraphs_)
        if (paragraph.picture >= 0) paragraph.picture = pictureOfReference[static_cast<size_t>(paragraph.picture)];
    text_.chop(1);  // the last paragraph's '\n'
    book.text = std::move(text_);
    book.paragraphs = std::move(paragraphs_);
    book.runs = std::move(runs_);
    AppendInlinePictures(inlinePictures_.data(), inlinePictures_.data() + inlinePictures_.size(), 0, book,
                         pictureOfReference);
    return true;
}

// Copies paragraph by paragraph because skipped picture paragraphs shift what follows. The
// separator goes before each paragraph but the book's first, so no '\n' is left at the end.
void BookPart::AppendTo(BookText& book, const std::vector<int32_t>& pictureOfReference) const {
    for (const Paragraph& paragraph : paragraphs_) {
        Paragraph copy = paragraph;
        if (paragraph.picture >= 0) {
            copy.picture = pictureOfReference[static_cast<size_t>(paragraph.picture)];
            if (copy.picture < 0) continue;
        }
        if (!book.paragraphs.empty()) book.text.append(u'\n');
        copy.start = static_cast<int32_t>(book.text.size());
        copy.firstRun = static_cast<int32_t>(book.runs.size());
        book.text.append(QStringView(text_).sliced(paragraph.start, paragraph.length));
        for (int32_t i = 0; i < paragraph.runCount; ++i) {
            FormatRun run = runs_[static_cast<size_t>(paragraph.firstRun + i)];
            // For a paragraph moved from 50 to 20, a run at 53 lands at 23.
            run.start += copy.start - paragraph.start;
            book.runs.push_back(run);
        }
        book.paragraphs.push_back(copy);
        const auto within = [](const InlinePicture& picture, int32_t offset) { return picture.position < offset; };
        const InlinePicture* const all = inlinePictures_.data();
        // The binary search relies on inline pictures being in order of position, which holds
        // because they are only added as the text grows.
        const InlinePicture* const first = std::lower_bound(all, all + inlinePictures_.size(), paragraph.start, within);
        AppendInlinePictures(
            first, std::lower_bound(first, all + inlinePictures_.size(), paragraph.start + paragraph.length, within),
            copy.start - paragraph.start, book, pictureOfReference);
    }
}

// An inline picture that the book lacks loses its entry, but its placeholder character stays in
// the text, so the offsets of runs and paragraphs remain right.
void BookPart::AppendInlinePictures(const InlinePicture* first, const InlinePicture* end, int32_t shift, BookText& book,
                                    const std::vector<int32_t>& pictureOfReference) {
    for (const InlinePicture* picture = first; picture != end; ++picture) {
        const int32_t index = pictureOfReference[static_cast<size_t>(picture->picture)];
        if (index >= 0) book.inlinePictures.push_back({picture->position + shift, index});
    }
}

// Covers the text from from to the end, and adds nothing when folding left no text. Extending the
// last run is limited to the open paragraph, as a run must not reach across the '\n' into the next
// one.
void BookPart::AddRun(qsizetype from, int32_t format) {
    const int32_t length = static_cast<int32_t>(text_.size() - from);
    if (length == 0) return;
    if (runs_.size() > paragraphFirstRun_ && runs_.back().format == format)
        runs_.back().length += length;
    else
        runs_.push_back({static_cast<int32_t>(from), length, format});
}

// Removes a single blank, which is enough for folded text; verbatim text may keep further ones.
void BookPart::TrimTrailingSpace() {
    if (!HasText() || text_.back() != u' ') return;
    text_.chop(1);
    if (--runs_.back().length == 0) runs_.pop_back();
}

TextFormat TitleBlockAuthorsFormat() {
    TextFormat format;
    format.relativeSize = kAuthorsSize;
    return format;
}

TextFormat TitleBlockTitleFormat() {
    TextFormat format;
    format.bold = true;
    format.relativeSize = kBookTitleSize;
    return format;
}

// Without authors the title stands alone, and a title that folds to nothing adds no paragraph. The
// space below is set after the authors' paragraph is ended, so it applies to the title only.
void WriteTitleBlock(BookPart& block, const QStringList& authors, const QString& title, TextFormatTable& textFormats,
                     ParagraphFormatTable& paragraphFormats) {
    ParagraphFormat format;
    format.alignment = ParagraphAlignment::Center;
    if (!authors.isEmpty()) {
        block.AppendText(authors.join(QStringLiteral(", ")), textFormats.Intern(TitleBlockAuthorsFormat()));
        block.EndParagraph(paragraphFormats.Intern(format));
    }
    block.AppendText(title, textFormats.Intern(TitleBlockTitleFormat()));
    format.spaceAfter = kTitleBlockSpaceAfter;
    if (block.HasText()) block.EndParagraph(paragraphFormats.Intern(format));
}
