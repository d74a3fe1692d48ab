#pragma once
// Reading a book file whole and turning its bytes into text, by its content whatever the
// file's extension: "{\\rtf" at the start is rich text; an XML document whose root element
// is FictionBook, or a ZIP archive that holds one, is a FictionBook book; anything else
// (other XML, other archives) is plain text.

#include "text/BookBytes.h"
#include "viewer/formats/BookText.h"

#include <QByteArray>

// Throws UnreadableBookContent for an archive whose FictionBook book cannot be read
// (damaged, encrypted, several books, too big).
BookText ParseBook(const QByteArray& bytes);
