#pragma once
// Reading a book file whole and turning its bytes into text, by its content whatever the
// file's extension: "{\\rtf" at the start is rich text; an XML document whose root element
// is FictionBook, or a ZIP archive that holds one, is a FictionBook book; a ZIP archive
// that is an EPUB book (EpubReader.h) is one; a file of another kind (NotABook.h) is
// refused; anything else is plain text, unless it is binary data.

#include "text/BookBytes.h"
#include "viewer/formats/BookText.h"

#include <QByteArray>
#include <string>

// Throws UnreadableBookContent, with the reason, for what is no book, and for an archive
// whose book cannot be read (damaged, encrypted, several books, too big).
BookText ParseBook(const QByteArray& bytes);
// The book in the file, as ParseBook reads its bytes. A plain-text book is decoded block by
// block as it is read, so that its bytes are never held whole beside its text. Throws
// BookLoadError as BookFileReader does, and UnreadableBookContent as ParseBook does.
BookText ReadBook(const std::string& pathBytes);
