#pragma once
// Reading a book file's bytes whole, with the reason of a failure in Russian.

#include "text/BookLoadError.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>

// Character offsets of the text are 32-bit; a book beyond this size is refused whole (an
// archived book has a lower limit of its own).
constexpr qint64 kMaxBookSize = qint64{1} << 30;

// The file's bytes; pathBytes is the path as the file system's bytes, opened exactly as
// given, also when they are not UTF-8. Throws BookLoadError, with the full path and the
// system's reason in Russian, when the file cannot be opened or read (missing, a
// directory, no permission).
QByteArray ReadBookFile(const std::string& pathBytes);
inline QByteArray ReadBookFile(const QString& path) { return ReadBookFile(QFile::encodeName(path).toStdString()); }

// The error for a book that does not fit in the memory left.
BookLoadError OutOfMemoryError(const std::string& pathBytes);
// The error for a book whose content cannot be read, with the reason.
BookLoadError UnreadableContentError(const std::string& pathBytes, const UnreadableBookContent& content);
