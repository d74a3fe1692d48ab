#pragma once
// The named entities of HTML (&nbsp;, &mdash;, &laquo;, ...), which real books use in XML
// without declaring them, from the table of libxml2's HTML parser that reads EPUB content.

#include <QStringView>

// The character that the entity of this name (without '&' and ';') stands for; 0 for a
// name that HTML does not have.
char32_t HtmlEntityCharacter(QStringView name);
