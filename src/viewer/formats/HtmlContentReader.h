#pragma once
// Our reading of the content documents of an EPUB book (XHTML, often not well-formed) into
// its paragraphs: a well-formed one with our own XML reader (XmlScanner.h), any other with
// libxml2's tolerant HTML parser; neither ever loads anything. h1-h6
// are headings, bigger for outer ones; p, div and the other blocks paragraphs;
// blockquote indented; em/i, strong/b, s/del, u, sub/sup, code (monospace) and pre
// (monospace, its line breaks kept); br a break in the paragraph, hr a blank line; list
// items with «•» or their numbers; table rows as cells between tabs; a picture (img,
// SVG's image) one paragraph of its own; links as their text. The book's CSS may set
// bold, italic, alignment and first-line indent (BookStyleSheet.h), nothing else. A
// document nested deeper than the parser reads (256 elements) is read up to there.

#include "viewer/formats/BookPart.h"
#include "viewer/formats/BookStyleSheet.h"
#include "viewer/formats/BookText.h"

#include <QByteArray>
#include <QByteArrayView>
#include <functional>

// Readies the HTML parser for documents read on several threads at once: libxml2's parser
// may run on several threads once it was set up on one. Called before they start.
void PrepareHtmlParsing();

// What content documents share while they are read into one part.
class HtmlContentReader {
public:
    // The book's style sheet at a path in the archive; empty when there is none or it is
    // damaged. It lives as long as the reader.
    using StyleSheetOfPath = std::function<const BookStyleSheet&(const QByteArray& path)>;
    // The part's reference to the picture at a path, or -1 when it is none.
    using PictureOfPath = std::function<int32_t(const QByteArray& path)>;

    HtmlContentReader(BookPart& part, TextFormatTable& textFormats, ParagraphFormatTable& paragraphFormats,
                      StyleSheetOfPath styleSheet, PictureOfPath picture);

    // Appends the paragraphs of the document of these bytes, at path in the archive.
    void Read(QByteArrayView bytes, const QByteArray& path);

private:
    // A document that is well-formed XML, read by our own XML reader; false, and nothing
    // done, for any other.
    bool ReadWellFormed(const QString& text, const QByteArray& path);
    // Any document, read by the HTML parser.
    void ReadTolerantly(QByteArrayView bytes, const QByteArray& path);

    BookPart& part_;
    TextFormatTable& textFormats_;
    ParagraphFormatTable& paragraphFormats_;
    StyleSheetOfPath styleSheet_;
    PictureOfPath picture_;
};
