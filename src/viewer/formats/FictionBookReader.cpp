/*
 * Turns a FictionBook document into a BookText in one pass over its XML tokens. Start pushes an
 * entry on open_ that inherits indents, text format and the innermost paragraph element from its
 * parent; Text writes into the current body's BookPart, or into the names of the title-info; End
 * finishes the paragraph and pops the entry. Pictures are written as indexes into
 * pictureReferences_, because their binaries may come later in the document. Assemble resolves
 * those indexes at the end and joins the title block, the ordinary bodies and the notes, moving
 * the book out, so a reader serves for one Read.
 */
#include "viewer/formats/FictionBookReader.h"

#include "viewer/formats/BookPart.h"
#include "viewer/formats/BookPicture.h"
#include "viewer/formats/XmlDecoding.h"
#include "viewer/formats/XmlNames.h"
#include "viewer/formats/XmlScanner.h"

#include <QStringList>
#include <algorithm>
#include <iterator>
#include <map>
#include <string_view>
#include <unordered_map>

namespace {

// Lengths in points; sizes as multiples of the viewer's font size.
constexpr double kProseFirstLineIndent = 18;
constexpr double kEpigraphIndent = 72;
constexpr double kCitationIndent = 24;
constexpr double kPoemIndent = 36;
constexpr double kStanzaSpaceBefore = 6;
constexpr double kSeparatorSpace = 12;
// Headings: the title of a body, of a section in it, of a section within that, and so on.
constexpr double kHeadingSizes[] = {1.6, 1.4, 1.25, 1.15, 1.1};
constexpr char16_t kSeparator[] = u"* * *";
// The root element is looked for in this much of a document's beginning.
constexpr qsizetype kRootSearchBytes = 16 * 1024;

// The elements that the reading knows; any other one is read as if it were not there.
// clang-format off
enum class Element {
    Other,
    Description, TitleInfo, Author, FirstName, MiddleName, LastName, Nickname, BookTitle,
    Body, Section, Title, Epigraph, Cite, Annotation, Poem, Stanza,
    // a paragraph each
    Paragraph, Subtitle, Verse, TextAuthor, Date, Row,
    // within a paragraph
    Emphasis, Strong, Strikethrough, Subscript, Superscript, Code, Link, NoteLink, HeaderCell, Cell,
    EmptyLine, Image, Binary,
};
// clang-format on

Element ElementNamed(QStringView name) {
    // Built once, at the first call. The keys are views of string literals, so a lookup needs no
    // string of its own. NoteLink has no entry here: Start derives it from a link's type.
    static const std::unordered_map<std::u16string_view, Element> elements = {
        {u"description", Element::Description},
        {u"title-info", Element::TitleInfo},
        {u"author", Element::Author},
        {u"first-name", Element::FirstName},
        {u"middle-name", Element::MiddleName},
        {u"last-name", Element::LastName},
        {u"nickname", Element::Nickname},
        {u"book-title", Element::BookTitle},
        {u"body", Element::Body},
        {u"section", Element::Section},
        {u"title", Element::Title},
        {u"epigraph", Element::Epigraph},
        {u"cite", Element::Cite},
        {u"annotation", Element::Annotation},
        {u"poem", Element::Poem},
        {u"stanza", Element::Stanza},
        {u"p", Element::Paragraph},
        {u"subtitle", Element::Subtitle},
        {u"v", Element::Verse},
        {u"text-author", Element::TextAuthor},
        {u"date", Element::Date},
        {u"tr", Element::Row},
        {u"emphasis", Element::Emphasis},
        {u"strong", Element::Strong},
        {u"strikethrough", Element::Strikethrough},
        {u"sub", Element::Subscript},
        {u"sup", Element::Superscript},
        {u"code", Element::Code},
        {u"a", Element::Link},
        {u"th", Element::HeaderCell},
        {u"td", Element::Cell},
        {u"empty-line", Element::EmptyLine},
        {u"image", Element::Image},
        {u"binary", Element::Binary},
    };
    const auto found = elements.find(std::u16string_view(name.utf16(), static_cast<size_t>(name.size())));
    return found == elements.end() ? Element::Other : found->second;
}

// Depends on the order of the enumerators: those from Paragraph to Row must stand together, and a
// new element that makes a paragraph has to go between them.
bool IsParagraphElement(Element element) { return element >= Element::Paragraph && element <= Element::Row; }

// What StyleOf gives for a block: the format of the paragraph and the one its text begins with,
// before elements such as emphasis change it.
struct BlockStyle {
    ParagraphFormat paragraph;
    TextFormat text;
};

struct AuthorName {
    QString first, middle, last, nickname;

    // Joining leaves extra spaces where a part is missing, and simplified() removes them: "Anna",
    // "", "Lee" becomes "Anna Lee". The nickname counts only when the three parts are blank.
    QString Shown() const {
        const QString name = QStringList({first, middle, last}).join(u' ').simplified();
        return name.isEmpty() ? nickname.simplified() : name;
    }
};

// The reading's state is the stack open_ and the index currentPart_. Paragraph formats and text
// are handled while a body is current; outside one, only the title-info's names and title are
// collected, besides the binaries.
class FictionBookReader {
public:
    explicit FictionBookReader(QStringView text) : xml_(text) {}

    BookText Read() {
        while (true) {
            // In the cases below, continue goes on to the next token; Stop alone reaches the break
            // after the switch and so ends the loop.
            switch (xml_.Next()) {
                case XmlScanner::Token::StartElement: Start(); continue;
                case XmlScanner::Token::EndElement:
                    End();
                    if (open_.empty()) return Assemble();  // the root element ended
                    continue;
                case XmlScanner::Token::Characters: Text(xml_.Text()); continue;
                case XmlScanner::Token::Stop: break;
            }
            break;
        }
        // The document ended early or is not well-formed: what was read is kept.
        if (InBody()) EndOpenParagraph();
        return Assemble();
    }

private:
    // What holds inside an element for the blocks in it, its own effect included.
    struct Context {
        // Sections around the block, which choose the heading's size.
        size_t sections = 0;
        double leftIndent = 0;
        double rightIndent = 0;
        // Makes the text of the blocks inside italic.
        bool epigraph = false;
        bool title = false;
        // A title inside a poem is bold but neither centred nor enlarged.
        bool poem = false;
        bool description = false;
        bool titleInfo = false;
    };

    struct Open {
        Element element = Element::Other;
        Context context;
        TextFormat textFormat;      // of text inside it
        int paragraphElement = -1;  // index in open_ of the innermost paragraph element at it or around it
        // Of a paragraph element in a body: its paragraph format, the part's paragraphs when
        // it began, and for a row the cells begun so far.
        int32_t paragraphFormat = -1;
        size_t paragraphsBefore = 0;
        int cells = 0;
        int enclosingPart = -1;  // of a body: the body being read when it began, or -1
    };

    bool InBody() const { return currentPart_ >= 0; }
    // Needs InBody(). The reference does not outlast a new body, as parts_ may move its elements
    // when it grows.
    BookPart& CurrentPart() { return parts_[static_cast<size_t>(currentPart_)]; }
    const Context& CurrentContext() const {
        // Static, so that the reference returned for an empty stack stays valid. Otherwise the
        // reference points into open_ and must not be kept across a push or pop.
        static const Context kOutside;
        return open_.empty() ? kOutside : open_.back().context;
    }

    // Works on a copy of the parent's context, so an element's effect ends with it. Indents add up
    // with nesting until the cap: a poem (36) in a cite (24) stands 60 from the left if
    // kMaxBlockIndent allows it. Flags once set stay set for what is inside.
    static Context ContextWithin(Context context, Element element) {
        switch (element) {
            case Element::Section: ++context.sections; break;
            case Element::Epigraph:
                context.leftIndent = std::min(context.leftIndent + kEpigraphIndent, kMaxBlockIndent);
                context.epigraph = true;
                break;
            case Element::Cite:
            case Element::Annotation:
                context.leftIndent = std::min(context.leftIndent + kCitationIndent, kMaxBlockIndent);
                context.rightIndent = std::min(context.rightIndent + kCitationIndent, kMaxBlockIndent);
                break;
            case Element::Poem:
                context.leftIndent = std::min(context.leftIndent + kPoemIndent, kMaxBlockIndent);
                context.poem = true;
                break;
            case Element::Title: context.title = true; break;
            case Element::Description: context.description = true; break;
            // Counts just inside the description; a title-info elsewhere gives no authors or
            // title.
            case Element::TitleInfo: context.titleInfo = context.description; break;
            default: break;
        }
        return context;
    }

    // The format of text inside an element within text of format.
    static TextFormat FormatWithin(TextFormat format, Element element) {
        // Bold, italic and strikeout add up through nested elements, while the position is
        // replaced: a subscript within a superscript is a subscript.
        switch (element) {
            case Element::Emphasis: format.italic = true; break;
            case Element::Strong:
            case Element::HeaderCell: format.bold = true; break;
            case Element::Strikethrough: format.strikeOut = true; break;
            case Element::Subscript: format.position = TextPosition::Subscript; break;
            case Element::Superscript:
            case Element::NoteLink: format.position = TextPosition::Superscript; break;
            case Element::Code: format.family = QString::fromLatin1(kMonospaceFamily); break;
            default: break;
        }
        return format;
    }

    void Start() {
        Element element = ElementNamed(LocalName(xml_.Name()));
        // Read whole here and not pushed on open_, since its end tag is consumed with it and End
        // will not be called for it.
        if (element == Element::Binary) {
            ReadBinary();  // to its end
            return;
        }
        if (element == Element::Link && xml_.Attribute(u"type") == u"note") element = Element::NoteLink;
        // Each author element begins a new entry, to which Text then adds the name's parts.
        // CurrentContext() is still that of the parent, as the element is not pushed yet.
        if (element == Element::Author && CurrentContext().titleInfo && !titleInfoRead_) authors_.emplace_back();
        // Taken before a body changes currentPart_, so that End can go back to the outer body.
        const int enclosingPart = currentPart_;
        if (element == Element::Body) {
            if (InBody()) EndOpenParagraph();  // a body within a paragraph of another
            const QStringView name = xml_.Attribute(u"name");
            parts_.emplace_back(name == u"notes" || name == u"comments");
            currentPart_ = static_cast<int>(parts_.size()) - 1;
            // The title block stands at the top, before the first body that is not notes.
            if (!titleBlockWritten_ && !parts_.back().Notes()) WriteTitleBlock(parts_.back());
        }
        Open open;
        open.element = element;
        open.enclosingPart = enclosingPart;
        open.context = ContextWithin(CurrentContext(), element);
        if (!open_.empty()) {
            open.textFormat = FormatWithin(open_.back().textFormat, element);
            open.paragraphElement = open_.back().paragraphElement;
        }
        // Must come before the push: StyleOf and EndOpenParagraph look at the top of open_, which
        // has to be the surrounding element still.
        if (InBody()) StartInBody(open);
        open_.push_back(open);
        // The element's own index is known only after the push. From here on, text inside it
        // belongs to this paragraph rather than to an outer one.
        if (open.paragraphFormat >= 0) open_.back().paragraphElement = static_cast<int>(open_.size()) - 1;
        UpdateTextFormat();
    }

    void StartInBody(Open& open) {
        BookPart& part = CurrentPart();
        switch (open.element) {
            // Counted from zero for each title, as its first paragraph alone gets the space before
            // a heading.
            case Element::Title: titleParagraphs_ = 0; break;
            case Element::Stanza: stanzaVerses_ = 0; break;
            case Element::EmptyLine:
                // Text before the empty line is finished first; the EndParagraph after it then
                // adds a paragraph without text.
                EndOpenParagraph();
                part.EndParagraph(paragraphFormats_.Intern(StyleOf(Element::Paragraph).paragraph));
                break;
            case Element::Image: {
                const QStringView reference = xml_.Attribute(u"href");
                // Only a picture of this document can be shown: "#cover.png" is kept as the id
                // "cover.png", anything without the "#" is ignored.
                if (!reference.startsWith(u'#')) break;
                // One entry per reference, even when the id repeats; Assemble maps the repeats to
                // one picture.
                pictureReferences_.push_back(reference.sliced(1).toString());
                const int32_t index = static_cast<int32_t>(pictureReferences_.size()) - 1;
                // Within a paragraph a picture stands on its text line.
                if (ParagraphElement() >= 0)
                    part.AppendPicture(index, textFormat_);
                else
                    part.AddPicture(index, paragraphFormats_.Intern(StyleOf(Element::Image).paragraph));
                break;
            }
            case Element::HeaderCell:
            case Element::Cell:
                if (open.paragraphElement >= 0) {
                    Open& row = open_[static_cast<size_t>(open.paragraphElement)];
                    // The first cell gets no tab and each later one gets a tab before it, so a row
                    // of three cells has two tabs. A cell whose innermost paragraph element is not
                    // a row gets none.
                    if (row.element == Element::Row && row.cells++ > 0) part.AppendTab(textFormat_);
                }
                break;
            default:
                if (!IsParagraphElement(open.element)) break;
                EndOpenParagraph();  // a paragraph within a paragraph ends the outer one
                {
                    const BlockStyle style = StyleOf(open.element);
                    open.paragraphFormat = paragraphFormats_.Intern(style.paragraph);
                    // Replaces the format inherited from the parent: a strong around whole
                    // paragraphs does not make them bold.
                    open.textFormat = style.text;
                    // Taken after the outer paragraph was ended, so that End sees just the
                    // paragraphs written inside this element.
                    open.paragraphsBefore = part.ParagraphCount();
                }
                // The counters go up after StyleOf has read them, so the first verse or title
                // paragraph still finds zero and gets its space before.
                if (open.element == Element::Verse) ++stanzaVerses_;
                if (open.element == Element::Paragraph && CurrentContext().title) ++titleParagraphs_;
                break;
        }
    }

    void End() {
        // A copy, because the pop destroys the entry. The pop comes first so that StyleOf takes
        // the context around the element.
        const Open open = open_.back();
        open_.pop_back();
        // An element with blocks inside may have nothing left to end. In "<p>a<p>b</p></p>" the
        // inner start ends "a" and the inner end ends "b"; at the outer end there is no text and
        // the count has grown from 0 to 2, so no empty paragraph is added.
        if (InBody() && open.paragraphFormat >= 0) {
            BookPart& part = CurrentPart();
            // An empty paragraph element is an empty paragraph; one that holds only a
            // picture is that picture.
            if (part.HoldsOnlyAPicture())
                part.EndAsPicture(paragraphFormats_.Intern(StyleOf(Element::Image).paragraph));
            else if (part.HasText() || part.ParagraphCount() == open.paragraphsBefore)
                part.EndParagraph(open.paragraphFormat);
        }
        // Only after the paragraph is finished, as CurrentPart() above depends on the old value.
        if (open.element == Element::Body) currentPart_ = open.enclosingPart;
        // The first title-info to end is the one that counts; Start and Text ignore the later
        // ones.
        if (open.context.titleInfo && open.element == Element::TitleInfo) titleInfoRead_ = true;
        UpdateTextFormat();
    }

    int ParagraphElement() const { return open_.empty() ? -1 : open_.back().paragraphElement; }

    // Ends the paragraph that text was written into, before a block that stands on its own.
    void EndOpenParagraph() {
        // Does nothing when no text is waiting, so calling it before a block adds no empty
        // paragraph. The caller makes sure that a body is current.
        if (ParagraphElement() >= 0 && CurrentPart().HasText())
            CurrentPart().EndParagraph(open_[static_cast<size_t>(ParagraphElement())].paragraphFormat);
    }

    void Text(QStringView text) {
        if (InBody()) {
            // Text between blocks, such as the line breaks that indent the XML, is outside any
            // paragraph element and is dropped.
            if (ParagraphElement() >= 0) CurrentPart().AppendText(text, textFormat_);
            return;
        }
        // Past this line an element is open, because the context outside the root has no
        // titleInfo; open_.back() needs that.
        if (titleInfoRead_ || !CurrentContext().titleInfo) return;
        switch (open_.back().element) {
            // Parts are appended, not assigned, since an element's text may come in several
            // tokens. Text in an unknown element nested in one of these is left out.
            case Element::BookTitle: bookTitle_ += text; break;
            case Element::FirstName: AuthorPart(&AuthorName::first) += text; break;
            case Element::MiddleName: AuthorPart(&AuthorName::middle) += text; break;
            case Element::LastName: AuthorPart(&AuthorName::last) += text; break;
            case Element::Nickname: AuthorPart(&AuthorName::nickname) += text; break;
            default: break;
        }
    }

    QString& AuthorPart(QString AuthorName::*part) {
        // A name's part that comes before any author element still gets an entry to go into.
        if (authors_.empty()) authors_.emplace_back();
        return authors_.back().*part;
    }

    // The style of a paragraph element (or a picture) where it stands.
    BlockStyle StyleOf(Element element) const {
        // The result depends on the element's surroundings and on the counters of titles and
        // stanzas, so the same element can get different styles in one body.
        const Context& context = CurrentContext();
        BlockStyle style;
        ParagraphFormat& paragraph = style.paragraph;
        TextFormat& text = style.text;
        paragraph.leftIndent = context.leftIndent;
        paragraph.rightIndent = context.rightIndent;
        paragraph.nestedIndents = true;
        text.italic = context.epigraph;
        switch (element) {
            case Element::Paragraph:
                if (!context.title) {
                    paragraph.alignment = ParagraphAlignment::Justify;
                    paragraph.firstLineIndent = kProseFirstLineIndent;
                    break;
                }
                text.bold = true;
                if (!context.poem) {
                    paragraph.alignment = ParagraphAlignment::Center;
                    // Directly in a body, with 0 sections, the size is 1.6; in one section 1.4;
                    // from four sections on the last, 1.1, as the index is held at 4.
                    text.relativeSize = kHeadingSizes[std::min(context.sections, std::size(kHeadingSizes) - 1)];
                }
                // A title of several paragraphs is set off from the text above once, not at each
                // of its lines.
                if (titleParagraphs_ == 0) paragraph.spaceBefore = kHeadingSpaceBefore;
                paragraph.spaceAfter = kHeadingSpaceAfter;
                break;
            case Element::Subtitle:
                paragraph.alignment = ParagraphAlignment::Center;
                paragraph.spaceBefore = paragraph.spaceAfter = kHeadingSpaceAfter;
                text.bold = true;
                break;
            case Element::Verse:
                // Stanzas are set apart by the space before their first line.
                if (stanzaVerses_ == 0) paragraph.spaceBefore = kStanzaSpaceBefore;
                break;
            case Element::TextAuthor:
                paragraph.alignment = ParagraphAlignment::Right;
                text.bold = true;
                break;
            case Element::Date:
                paragraph.alignment = ParagraphAlignment::Right;
                text.italic = true;
                break;
            case Element::Image:
                paragraph.alignment = ParagraphAlignment::Center;
                paragraph.spaceBefore = paragraph.spaceAfter = kPictureSpace;
                break;
            default: break;
        }
        return style;
    }

    // The format of text from here on, kept once in the book's formats.
    void UpdateTextFormat() {
        // Outside a paragraph no text is written, so textFormat_ may stay behind there. The
        // comparison spares a search in the table when an element changes nothing.
        if (ParagraphElement() < 0 || open_.back().textFormat == lastTextFormat_) return;
        lastTextFormat_ = open_.back().textFormat;
        textFormat_ = textFormats_.Intern(lastTextFormat_);
    }

    void ReadBinary() {
        const QString id = xml_.Attribute(u"id").toString();
        QString text;
        if (!xml_.ReadElementText(text)) return;
        QByteArray base64 = text.toLatin1();
        // The data is usually broken into lines, and the strict decoding below would reject it at
        // the first line break.
        base64.erase(std::remove_if(base64.begin(), base64.end(), [](char c) { return IsXmlSpace(QChar(c)); }),
                     base64.end());
        QByteArray::FromBase64Result data =
            QByteArray::fromBase64Encoding(std::move(base64), QByteArray::AbortOnBase64DecodingErrors);
        if (!data) return;  // a damaged picture is left out, and only it
        // Of binaries with the same id the first readable one is kept. One that ReadPicture cannot
        // read is not stored, so references to it find nothing.
        if (std::optional<Picture> picture = ReadPicture(std::move(*data))) binaries_.emplace(id, std::move(*picture));
    }

    void AppendSeparator(BookText& book) {
        ParagraphFormat format;
        format.alignment = ParagraphAlignment::Center;
        format.spaceBefore = format.spaceAfter = kSeparatorSpace;
        BookPart separator;
        separator.AppendText(kSeparator, textFormats_.Intern(TextFormat()));
        separator.EndParagraph(paragraphFormats_.Intern(format));
        // The separator holds no pictures, so it needs no picture indexes.
        separator.AppendTo(book, {});
    }

    void WriteTitleBlock(BookPart& block) {
        // Keeps the block single: it is written at the first body that is not notes or, when there
        // is none, by Assemble.
        titleBlockWritten_ = true;
        QStringList names;
        for (const AuthorName& author : authors_)
            if (!author.Shown().isEmpty()) names << author.Shown();
        ::WriteTitleBlock(block, names, bookTitle_, textFormats_, paragraphFormats_);
    }

    BookText Assemble() {
        std::vector<int32_t> pictureOfReference;
        std::map<QString, int32_t> pictureOfId;
        // Makes a table with one entry per reference, -1 where the binary is missing. References
        // a, x, a with no binary for x give 0, -1, 0, and the book holds a's picture once.
        for (const QString& id : pictureReferences_) {
            const auto binary = binaries_.find(id);
            if (binary == binaries_.end()) {
                pictureOfReference.push_back(-1);
                continue;
            }
            const auto [picture, added] = pictureOfId.emplace(id, static_cast<int32_t>(book_.pictures.size()));
            if (added) book_.pictures.push_back(binary->second);
            pictureOfReference.push_back(picture->second);
        }
        BookPart titleBlock;
        // With notes alone, or without a body at all, the title block is still to be written.
        // Otherwise this part stays empty.
        if (!titleBlockWritten_) WriteTitleBlock(titleBlock);
        titleBlock.AppendTo(book_, pictureOfReference);
        bool firstBody = true;
        // Two passes over the bodies put the notes after all the others, whatever their place in
        // the document, and keep the document's order within each group.
        for (const bool notes : {false, true}) {
            for (BookPart& part : parts_) {
                if (part.Notes() != notes) continue;
                part.Finish();
                // Stands between bodies only: a title block written just above does not count as
                // one.
                if (!firstBody) AppendSeparator(book_);
                firstBody = false;
                // The first part is the book's text as it is, unless a picture is left out.
                if (!book_.paragraphs.empty() || !part.MoveTo(book_, pictureOfReference))
                    part.AppendTo(book_, pictureOfReference);
            }
        }
        // The book returned has at least one paragraph, even if the document gave none.
        if (book_.paragraphs.empty()) book_.paragraphs.push_back({0, 0});
        return std::move(book_);
    }

    XmlScanner xml_;
    std::vector<Open> open_;  // the elements open now, the root first
    // The starting pair needs format 0 of the book to be the default one: while a paragraph's
    // format equals the default, UpdateTextFormat does not call Intern and 0 is used as it is.
    int32_t textFormat_ = 0;  // of lastTextFormat_
    TextFormat lastTextFormat_;
    int titleParagraphs_ = 0;  // paragraphs of the title being read so far
    int stanzaVerses_ = 0;     // lines of the stanza being read so far

    std::vector<AuthorName> authors_;  // of the title-info
    QString bookTitle_;
    bool titleInfoRead_ = false;
    bool titleBlockWritten_ = false;

    std::vector<BookPart> parts_;  // the bodies in the document's order
    int currentPart_ = -1;         // the body being read, or -1
    std::vector<QString> pictureReferences_;
    std::map<QString, Picture> binaries_;

    // Must be declared before the two tables, which are built on its vectors; members are
    // initialized in the order of declaration.
    BookText book_;
    TextFormatTable textFormats_{book_.textFormats};
    ParagraphFormatTable paragraphFormats_{book_.paragraphFormats};
};

}  // namespace

// The first start tag decides, whatever comes before it. The cut may fall in the middle of the
// document, which does no harm once the root has been seen; a root that begins after the cut is
// not found, and the answer is false.
bool IsFictionBook(QByteArrayView bytes) {
    const QString start = DecodeXml(bytes.first(std::min(bytes.size(), kRootSearchBytes)));
    XmlScanner xml(start);
    while (true) {
        const XmlScanner::Token token = xml.Next();
        if (token == XmlScanner::Token::StartElement) return LocalName(xml.Name()) == u"FictionBook";
        if (token == XmlScanner::Token::Stop) return false;
    }
}

// Repeats by hand formats that StyleOf gives: plain, italic, bold, both, then the headings by size
// and the two of the title block, 11 in all. A change to the styles there has to be made here too.
// Rarer ones, such as the monospace of code, are not listed.
std::vector<TextFormat> CommonFictionBookFormats() {
    std::vector<TextFormat> formats(4);
    formats[1].italic = true;
    formats[2].bold = true;
    formats[3].bold = formats[3].italic = true;  // an epigraph's author
    for (const double size : kHeadingSizes) {
        TextFormat heading;
        heading.bold = true;
        heading.relativeSize = size;
        formats.push_back(heading);
    }
    formats.push_back(TitleBlockAuthorsFormat());
    formats.push_back(TitleBlockTitleFormat());
    return formats;
}

BookText ReadFictionBook(QByteArrayView bytes) {
    // Kept in a variable for the whole reading, because the reader is given just a view of it.
    const QString text = DecodeXml(bytes);
    return FictionBookReader(text).Read();
}
