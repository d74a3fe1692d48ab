#pragma once
// How the small XML documents of books (the container and package of an EPUB; FictionBook
// and content documents are read by XmlScanner.h) are read with Qt's reader: no namespaces
// (a prefix that is not declared is no fault), no entity of the document's own expanded
// within another (no billion laughs), and the named entities of HTML (&nbsp;, &mdash;,
// &laquo;, ...) that real books use without declaring them read as their characters, from
// the table of libxml2's HTML parser that reads EPUB content; any other undeclared entity
// is its own text, "&name;", and the reading goes on after it.

#include "viewer/formats/XmlNames.h"

#include <QStringView>

class QXmlStreamAttributes;
class QXmlStreamReader;

void SetUpXmlReading(QXmlStreamReader& xml);

// The value of the attribute of this local name (any prefix); empty when there is none.
QStringView AttributeValue(const QXmlStreamAttributes& attributes, QStringView localName);
