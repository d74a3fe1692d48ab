#pragma once
// Reading a book file whole and turning its bytes into text, by its content whatever the
// file's extension: "{\rtf" at the start is rich text; an XML document whose root element
// is FictionBook, or a ZIP archive that holds one, is a FictionBook book; anything else
// (other XML, other archives) is plain text.

#include "viewer/BookLoadError.h"
#include "viewer/BookText.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>

// The file's bytes; pathBytes is the path as the file system's bytes, opened exactly as
// given, also when they are not UTF-8. Throws BookLoadError, with the full path and the
// system's reason in Russian, when the file cannot be opened or read (missing, a
// directory, no permission).
QByteArray ReadBookFile(const std::string& pathBytes);
inline QByteArray ReadBookFile(const QString& path) { return ReadBookFile(QFile::encodeName(path).toStdString()); }
// Throws UnreadableBookContent for an archive whose FictionBook book cannot be read
// (damaged, encrypted, several books, too big).
BookText ParseBook(const QByteArray& bytes);

// The error for a book that does not fit in the memory left.
BookLoadError OutOfMemoryError(const std::string& pathBytes);
// The error for a book whose content cannot be read, with the reason.
BookLoadError UnreadableContentError(const std::string& pathBytes, const UnreadableBookContent& content);
