#pragma once
// Our reading of FictionBook 2 documents, through our XML reader (XmlScanner.h), into a book text: the
// title block of the description (authors, book title), then each body in order, the
// bodies of notes last, a separator before every body but the first. Section titles are
// headings, bigger for outer sections; epigraphs, citations and poems are indented, with
// their authors to the right; emphasis, strong, strikethrough, sub- and superscript, code,
// note references (superscript), links as their text, table rows as cells between tabs,
// and pictures from the document's binary parts. Sizes are relative to the viewer's font.
// The encoding comes from the byte-order mark or the XML declaration (XmlDecoding.h).
// A document that is not well-formed is read up to the fault; an entity that a document
// type declares is its text only when that is no longer than the reference (no entity makes
// the text grow), and a reference to a longer one ends the reading there. The named entities of HTML that real books
// use undeclared (&nbsp;, &mdash;) are their characters, any other undeclared one its own text.

#include "viewer/formats/BookText.h"

#include <QByteArrayView>

// Whether bytes are an XML document whose root element is FictionBook (with any prefix).
bool IsFictionBook(QByteArrayView bytes);
BookText ReadFictionBook(QByteArrayView bytes);
// The formats most of a FictionBook book's text is in: prose, emphasis, strong, the
// headings of each depth and the title block.
std::vector<TextFormat> CommonFictionBookFormats();
