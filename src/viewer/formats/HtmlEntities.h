#pragma once
// The named character entities of HTML (&nbsp;, &mdash;, &laquo;, ...), from the table of
// libxml2's HTML parser, which reads EPUB content with the same table.

#include <QString>

// The character that the entity of this name (without '&' and ';') stands for; a null
// string for a name that HTML does not have.
QString HtmlEntityText(const QString& name);
