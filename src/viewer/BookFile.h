#pragma once
// Reading a book file whole and turning its bytes into text: content that starts with
// "{\rtf" is rich text, anything else plain text, whatever the file's extension.

#include "viewer/BookText.h"

#include <QByteArray>
#include <QString>

// The file's bytes. Throws BookLoadError, with the full path and the system's reason in
// Russian, when the file cannot be opened or read (missing, a directory, no permission).
QByteArray ReadBookFile(const QString& path);
BookText ParseBook(const QByteArray& bytes);
