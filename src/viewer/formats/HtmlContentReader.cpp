#include "viewer/formats/HtmlContentReader.h"

#include "viewer/formats/EpubPackage.h"
#include "viewer/formats/XmlDecoding.h"
#include "viewer/formats/XmlScanner.h"

#include <QString>
#include <algorithm>
#include <iterator>
#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <memory>
#include <string_view>
#include <unordered_map>

namespace {

// Lengths in points; sizes as multiples of the viewer's font size.
constexpr double kQuoteIndent = 24;
constexpr double kListIndent = 24;
// h1 to h6.
constexpr double kHeadingSizes[] = {1.6, 1.4, 1.25, 1.15, 1.1, 1.0};
constexpr char16_t kBullet[] = u"• ";
// Tolerant, quiet, and nothing fetched; the encoding is ours (UTF-8), whatever the
// document's own declaration or meta element says.
constexpr int kParseOptions = HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                              HTML_PARSE_IGNORE_ENC | HTML_PARSE_COMPACT;
constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
// The parser reads no deeper than this many elements; a well-formed document that goes
// deeper is left to it, to be read up to there.
constexpr int kMaxDepth = 256;

// clang-format off
enum class Element {
    Other, Skipped,
    // blocks
    Block, Heading1, Heading2, Heading3, Heading4, Heading5, Heading6, Quote, Centre, Caption, Preformatted,
    UnorderedList, OrderedList, ListItem, Definition, Row,
    // within a paragraph
    Italic, Bold, StrikeOut, Underline, Subscript, Superscript, Code, HeaderCell, Cell,
    LineBreak, Rule, Image, Svg, SvgImage,
};
// clang-format on

// A name without its namespace prefix ("svg:image", "xlink:href").
std::string_view LocalNameOf(std::string_view name) {
    const size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

Element ElementNamed(std::string_view name) {
    static const std::unordered_map<std::string_view, Element> elements = {
        {"head", Element::Skipped},
        {"script", Element::Skipped},
        {"style", Element::Skipped},
        {"title", Element::Skipped},
        {"template", Element::Skipped},
        {"object", Element::Skipped},
        {"iframe", Element::Skipped},
        {"p", Element::Block},
        {"div", Element::Block},
        {"body", Element::Block},
        {"section", Element::Block},
        {"article", Element::Block},
        {"aside", Element::Block},
        {"header", Element::Block},
        {"footer", Element::Block},
        {"nav", Element::Block},
        {"main", Element::Block},
        {"figure", Element::Block},
        {"address", Element::Block},
        {"table", Element::Block},
        {"dl", Element::Block},
        {"dt", Element::Block},
        {"h1", Element::Heading1},
        {"h2", Element::Heading2},
        {"h3", Element::Heading3},
        {"h4", Element::Heading4},
        {"h5", Element::Heading5},
        {"h6", Element::Heading6},
        {"blockquote", Element::Quote},
        {"center", Element::Centre},
        {"figcaption", Element::Caption},
        {"caption", Element::Caption},
        {"pre", Element::Preformatted},
        {"ul", Element::UnorderedList},
        {"ol", Element::OrderedList},
        {"li", Element::ListItem},
        {"dd", Element::Definition},
        {"tr", Element::Row},
        {"em", Element::Italic},
        {"i", Element::Italic},
        {"cite", Element::Italic},
        {"dfn", Element::Italic},
        {"var", Element::Italic},
        {"strong", Element::Bold},
        {"b", Element::Bold},
        {"s", Element::StrikeOut},
        {"del", Element::StrikeOut},
        {"strike", Element::StrikeOut},
        {"u", Element::Underline},
        {"ins", Element::Underline},
        {"sub", Element::Subscript},
        {"sup", Element::Superscript},
        {"code", Element::Code},
        {"kbd", Element::Code},
        {"samp", Element::Code},
        {"tt", Element::Code},
        {"th", Element::HeaderCell},
        {"td", Element::Cell},
        {"br", Element::LineBreak},
        {"hr", Element::Rule},
        {"img", Element::Image},
        {"svg", Element::Svg},
        {"image", Element::SvgImage},
    };
    const auto found = elements.find(LocalNameOf(name));
    return found == elements.end() ? Element::Other : found->second;
}

bool IsBlock(Element element) { return element >= Element::Block && element <= Element::Row; }

std::string_view NameOf(const xmlNode* node) { return reinterpret_cast<const char*>(node->name); }

// An element as the walk sees it: its name in UTF-8, lowercase, and the value of its
// attribute of a local name (any prefix), in UTF-8, empty when it has none.
struct ElementView {
    std::string_view name;
    std::function<QByteArray(std::string_view localName)> attribute;
};

// The value of the node's attribute of the local name (any prefix); empty when it has none.
QByteArray AttributeOf(const xmlNode* node, std::string_view localName) {
    for (const xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
        if (LocalNameOf(reinterpret_cast<const char*>(attribute->name)) != localName) continue;
        const xmlNode* text = attribute->children;
        return text && text->content ? QByteArray(reinterpret_cast<const char*>(text->content)) : QByteArray();
    }
    return {};
}

struct DocumentFreer {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};

// The document's bytes as UTF-8, which is what the parser is told they are: UTF-8 as it is,
// any other encoding decoded as an XML document is (XmlDecoding.h).
QByteArray Utf8Of(QByteArrayView bytes) {
    if (bytes.startsWith(kUtf8Bom)) bytes = bytes.sliced(std::size(kUtf8Bom) - 1);
    if (bytes.isValidUtf8()) return bytes.toByteArray();
    return DecodeXml(bytes).toUtf8();
}

// The document's text, decoded as Utf8Of decodes it.
QString TextOf(QByteArrayView bytes) {
    if (bytes.startsWith(kUtf8Bom)) bytes = bytes.sliced(std::size(kUtf8Bom) - 1);
    if (bytes.isValidUtf8()) return QString::fromUtf8(bytes);
    return DecodeXml(bytes);
}

// A walk through one document, in document order, as the elements open and close.
class DocumentWalk {
public:
    DocumentWalk(BookPart& part, TextFormatTable& textFormats, ParagraphFormatTable& paragraphFormats,
                 const BookStyleSheet& styleSheet, const std::function<int32_t(const ElementView&)>& pictureOf)
        : part_(part),
          textFormats_(textFormats),
          paragraphFormats_(paragraphFormats),
          styleSheet_(styleSheet),
          pictureOf_(pictureOf) {}

    // An element begins; false for one whose content is not the book's (nothing within it
    // is to be given, and no Leave).
    bool Enter(const ElementView& node) {
        const Element element = ElementNamed(node.name);
        if (element == Element::Skipped) return false;
        Open open = open_.empty() ? Open() : open_.back();
        open.element = element;
        open.paragraphFormat = -1;
        open.cells = 0;
        ApplyStyle(open, node);
        switch (element) {
            case Element::Italic: open.text.italic = true; break;
            case Element::Bold: open.text.bold = true; break;
            case Element::HeaderCell: open.text.bold = true; [[fallthrough]];
            case Element::Cell:
                if (open.row >= 0 && open_[static_cast<size_t>(open.row)].cells++ > 0) part_.AppendTab(textFormat_);
                open.inCell = true;
                break;
            case Element::StrikeOut: open.text.strikeOut = true; break;
            case Element::Underline: open.text.underline = true; break;
            case Element::Subscript: open.text.position = TextPosition::Subscript; break;
            case Element::Superscript: open.text.position = TextPosition::Superscript; break;
            case Element::Code: open.text.family = QString::fromLatin1(kMonospaceFamily); break;
            case Element::LineBreak:
                if (part_.HasText())
                    part_.AppendLineBreak(textFormat_);
                else if (open.block >= 0)  // a break on a line of its own is a blank line
                    part_.EndParagraph(open_[static_cast<size_t>(open.block)].paragraphFormat);
                break;
            case Element::Rule:
                EndOpenParagraph();
                part_.EndParagraph(paragraphFormats_.Intern(ParagraphFormat()));
                break;
            case Element::Image:
            case Element::SvgImage: AddPicture(node); break;
            case Element::Svg: open.inSvg = true; break;
            default: break;
        }
        if (IsBlock(element)) EnterBlock(open, node);
        open_.push_back(std::move(open));
        UpdateTextFormat();
        return true;
    }

    void Leave() {
        const Open open = std::move(open_.back());
        open_.pop_back();
        if (open.paragraphFormat >= 0 && part_.HasText()) EndParagraph(open.paragraphFormat);
        UpdateTextFormat();
    }

    void Text(QStringView characters) {
        if (open_.empty() || open_.back().block < 0 || open_.back().inSvg) return;
        if (!open_.back().preformatted) {
            part_.AppendText(characters, textFormat_);
            return;
        }
        QString text = characters.toString();
        // The line break that follows <pre> at once is no line of its own.
        if (!part_.HasText() && text.startsWith(u'\n')) text.remove(0, 1);
        text.remove(u'\r');
        text.replace(u'\n', QChar::LineSeparator);
        part_.AppendVerbatim(text, textFormat_);
    }

    // The document has ended.
    void Finish() { part_.Finish(); }

private:
    // What holds inside an open element.
    struct Open {
        Element element = Element::Other;
        TextFormat text;
        double leftIndent = 0;
        double rightIndent = 0;
        ParagraphAlignment alignment = ParagraphAlignment::Left;
        double firstLineIndent = 0;
        bool preformatted = false;
        bool inCell = false;           // blocks in a table's cell are part of the cell's text
        bool inSvg = false;            // the text of a drawing is not the book's
        int32_t paragraphFormat = -1;  // of a block
        int block = -1;                // index in open_ of the innermost block at it or around it
        int list = -1;                 // of the innermost list
        int row = -1;                  // of the innermost table row
        int nextNumber = 1;            // of an ordered list's next item
        int cells = 0;                 // of a row, begun so far
    };

    // The book's CSS for the element, and its own style attribute after it.
    void ApplyStyle(Open& open, const ElementView& node) const {
        BookStyle style = styleSheet_.StyleOf(QString::fromUtf8(node.name), QString::fromUtf8(node.attribute("class")));
        const QByteArray inline_ = node.attribute("style");
        if (!inline_.isEmpty()) style.Take(ParseDeclarations(QString::fromUtf8(inline_)));
        if (style.bold) open.text.bold = *style.bold;
        if (style.italic) open.text.italic = *style.italic;
        if (style.alignment) open.alignment = *style.alignment;
        if (style.firstLineIndent) open.firstLineIndent = *style.firstLineIndent;
    }

    void EnterBlock(Open& open, const ElementView& node) {
        ParagraphFormat format;
        switch (open.element) {
            case Element::Quote:
                open.leftIndent = std::min(open.leftIndent + kQuoteIndent, kMaxBlockIndent);
                open.rightIndent = std::min(open.rightIndent + kQuoteIndent, kMaxBlockIndent);
                break;
            case Element::UnorderedList:
            case Element::OrderedList: {
                open.leftIndent = std::min(open.leftIndent + kListIndent, kMaxBlockIndent);
                open.list = static_cast<int>(open_.size());
                bool number = false;
                const int start = node.attribute("start").toInt(&number);
                open.nextNumber = number ? start : 1;
                break;
            }
            case Element::Definition: open.leftIndent = std::min(open.leftIndent + kListIndent, kMaxBlockIndent); break;
            case Element::Centre:
            case Element::Caption: open.alignment = ParagraphAlignment::Center; break;
            case Element::Preformatted:
                open.preformatted = true;
                open.text.family = QString::fromLatin1(kMonospaceFamily);
                break;
            case Element::Row: open.row = static_cast<int>(open_.size()); break;
            default:
                if (open.element >= Element::Heading1 && open.element <= Element::Heading6) {
                    open.text.bold = true;
                    open.text.relativeSize =
                        kHeadingSizes[static_cast<int>(open.element) - static_cast<int>(Element::Heading1)];
                    format.spaceBefore = kHeadingSpaceBefore;
                    format.spaceAfter = kHeadingSpaceAfter;
                }
                break;
        }
        if (open.inCell) return;  // the cell's text goes on
        EndOpenParagraph();
        format.alignment = open.alignment;
        format.leftIndent = open.leftIndent;
        format.rightIndent = open.rightIndent;
        format.firstLineIndent = open.firstLineIndent;
        open.paragraphFormat = paragraphFormats_.Intern(format);
        open.block = static_cast<int>(open_.size());
        if (open.element == Element::ListItem && open.list >= 0) {
            Open& list = open_[static_cast<size_t>(open.list)];
            const TextFormat marker = open.text;
            const int32_t format = textFormats_.Intern(marker);
            if (list.element == Element::OrderedList)
                part_.AppendText(QStringLiteral("%1. ").arg(list.nextNumber++), format);
            else
                part_.AppendText(kBullet, format);
        }
    }

    // Ends the paragraph being written; one that holds only a picture is that picture's.
    void EndParagraph(int32_t format) {
        if (part_.HoldsOnlyAPicture())
            part_.EndAsPicture(PictureParagraphFormat());
        else
            part_.EndParagraph(format);
    }

    int32_t PictureParagraphFormat() {
        ParagraphFormat format;
        format.alignment = ParagraphAlignment::Center;
        format.spaceBefore = format.spaceAfter = kPictureSpace;
        return paragraphFormats_.Intern(format);
    }

    // Ends the paragraph that text was written into, before a block that stands on its own.
    void EndOpenParagraph() {
        if (!open_.empty() && open_.back().block >= 0 && part_.HasText())
            EndParagraph(open_[static_cast<size_t>(open_.back().block)].paragraphFormat);
    }

    // Within a block a picture stands on its text line (a block that holds nothing else
    // becomes the picture's paragraph when it ends); elsewhere it is a paragraph of its own.
    void AddPicture(const ElementView& node) {
        const int32_t picture = pictureOf_(node);
        if (picture < 0) return;
        if (!open_.empty() && open_.back().block >= 0) {
            part_.AppendPicture(picture, textFormat_);
            return;
        }
        part_.AddPicture(picture, PictureParagraphFormat());
    }

    void UpdateTextFormat() {
        if (open_.empty() || open_.back().text == lastTextFormat_) return;
        lastTextFormat_ = open_.back().text;
        textFormat_ = textFormats_.Intern(lastTextFormat_);
    }

    BookPart& part_;
    TextFormatTable& textFormats_;
    ParagraphFormatTable& paragraphFormats_;
    const BookStyleSheet& styleSheet_;
    const std::function<int32_t(const ElementView&)>& pictureOf_;
    std::vector<Open> open_;
    int32_t textFormat_ = 0;  // of lastTextFormat_
    TextFormat lastTextFormat_;
};

// Whether a link element names a style sheet.
bool IsStyleSheetLink(const ElementView& node) {
    return node.name == "link" && node.attribute("rel").toLower().split(' ').contains("stylesheet");
}

ElementView ViewOf(const xmlNode* node) {
    return {NameOf(node), [node](std::string_view localName) { return AttributeOf(node, localName); }};
}

// Every node of the parsed document below start, start included, without recursion: a
// document nested however deep is walked in constant stack.
void WalkTree(const xmlNode* start, DocumentWalk& walk) {
    const xmlNode* node = start;
    while (node) {
        bool entered = false;
        if (node->type == XML_ELEMENT_NODE)
            entered = walk.Enter(ViewOf(node));
        else if ((node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) && node->content)
            walk.Text(QString::fromUtf8(reinterpret_cast<const char*>(node->content)));
        if (entered && node->children) {
            node = node->children;
            continue;
        }
        if (entered) walk.Leave();
        while (node != start && !node->next) {
            node = node->parent;
            walk.Leave();
        }
        if (node == start) break;
        node = node->next;
    }
    walk.Finish();
}

// A name as the HTML parser gives it: in UTF-8, its ASCII letters lowercase.
void LowercaseUtf8(QStringView name, std::string& into) {
    into.clear();
    for (const QChar c : name) {
        if (c.unicode() >= 0x80) {
            into = name.toUtf8().toLower().toStdString();
            return;
        }
        into += static_cast<char>(c >= u'A' && c <= u'Z' ? c.unicode() + (u'a' - u'A') : c.unicode());
    }
}

ElementView ViewOf(const XmlScanner& xml, std::string& name) {
    LowercaseUtf8(xml.Name(), name);
    return {name, [&xml](std::string_view localName) {
                return xml.Attribute(QString::fromLatin1(localName.data(), static_cast<qsizetype>(localName.size())))
                    .toUtf8();
            }};
}

}  // namespace

void PrepareHtmlParsing() { xmlInitParser(); }

HtmlContentReader::HtmlContentReader(BookPart& part, TextFormatTable& textFormats,
                                     ParagraphFormatTable& paragraphFormats, StyleSheetOfPath styleSheet,
                                     PictureOfPath picture)
    : part_(part),
      textFormats_(textFormats),
      paragraphFormats_(paragraphFormats),
      styleSheet_(std::move(styleSheet)),
      picture_(std::move(picture)) {}

void HtmlContentReader::Read(QByteArrayView bytes, const QByteArray& path) {
    if (!ReadWellFormed(TextOf(bytes), path)) ReadTolerantly(bytes, path);
}

bool HtmlContentReader::ReadWellFormed(const QString& text, const QByteArray& path) {
    // Read through once to know that it is well-formed and not too deep, and for the style
    // sheets that the head links and holds, in their order; then walked.
    BookStyleSheet styleSheet;
    {
        XmlScanner xml(text);
        std::string name;
        int depth = 0;
        bool inHead = false;
        QString style;  // the text of the head's style element being read
        bool inStyle = false;
        for (XmlScanner::Token token = xml.Next(); token != XmlScanner::Token::Stop; token = xml.Next()) {
            if (token == XmlScanner::Token::StartElement) {
                if (++depth > kMaxDepth) return false;
                const ElementView element = ViewOf(xml, name);
                if (depth == 2) inHead = element.name == "head";
                if (depth != 3 || !inHead) continue;
                if (IsStyleSheetLink(element)) {
                    if (const std::optional<QByteArray> sheet = ArchivePath(path, element.attribute("href")))
                        styleSheet.Merge(styleSheet_(*sheet));
                }
                inStyle = element.name == "style";
            } else if (token == XmlScanner::Token::EndElement) {
                if (depth-- == 3 && inStyle) {
                    styleSheet.Add(style);
                    style.clear();
                    inStyle = false;
                }
            } else if (inStyle) {
                style += xml.Text();
            }
        }
        if (xml.Faulted()) return false;
    }

    const std::function<int32_t(const ElementView&)> pictureOf = [&](const ElementView& node) {
        const std::optional<QByteArray> picturePath =
            ArchivePath(path, node.attribute(node.name == "img" ? "src" : "href"));
        return picturePath ? picture_(*picturePath) : -1;
    };
    DocumentWalk walk(part_, textFormats_, paragraphFormats_, styleSheet, pictureOf);
    XmlScanner xml(text);
    std::string name;
    int skipped = 0;  // depth within an element whose content is not the book's
    for (XmlScanner::Token token = xml.Next(); token != XmlScanner::Token::Stop; token = xml.Next()) {
        switch (token) {
            case XmlScanner::Token::StartElement:
                if (skipped > 0 || !walk.Enter(ViewOf(xml, name))) ++skipped;
                break;
            case XmlScanner::Token::EndElement:
                if (skipped > 0)
                    --skipped;
                else
                    walk.Leave();
                break;
            case XmlScanner::Token::Characters:
                if (skipped == 0) walk.Text(xml.Text());
                break;
            case XmlScanner::Token::Stop: break;
        }
    }
    walk.Finish();
    return true;
}

void HtmlContentReader::ReadTolerantly(QByteArrayView bytes, const QByteArray& path) {
    const QByteArray utf8 = Utf8Of(bytes);
    const std::unique_ptr<xmlDoc, DocumentFreer> document(
        htmlReadMemory(utf8.constData(), static_cast<int>(utf8.size()), nullptr, "UTF-8", kParseOptions));
    if (!document) return;
    const xmlNode* root = xmlDocGetRootElement(document.get());
    if (!root) return;

    // The style sheets that the head links and holds, in their order.
    BookStyleSheet styleSheet;
    for (const xmlNode* top = root->children; top; top = top->next) {
        if (top->type != XML_ELEMENT_NODE || NameOf(top) != "head") continue;
        for (const xmlNode* node = top->children; node; node = node->next) {
            if (node->type != XML_ELEMENT_NODE) continue;
            if (IsStyleSheetLink(ViewOf(node))) {
                if (const std::optional<QByteArray> sheet = ArchivePath(path, AttributeOf(node, "href")))
                    styleSheet.Merge(styleSheet_(*sheet));
            } else if (NameOf(node) == "style" && node->children && node->children->content) {
                styleSheet.Add(QString::fromUtf8(reinterpret_cast<const char*>(node->children->content)));
            }
        }
    }

    const std::function<int32_t(const ElementView&)> pictureOf = [&](const ElementView& node) {
        const std::optional<QByteArray> picturePath =
            ArchivePath(path, node.attribute(node.name == "img" ? "src" : "href"));
        return picturePath ? picture_(*picturePath) : -1;
    };
    DocumentWalk walk(part_, textFormats_, paragraphFormats_, styleSheet, pictureOf);
    WalkTree(root, walk);
}
