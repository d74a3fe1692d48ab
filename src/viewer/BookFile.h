#pragma once
// Reading a book file whole and turning its bytes into text: content that starts with
// "{\rtf" is rich text, anything else plain text, whatever the file's extension.

#include "viewer/BookBytes.h"
#include "viewer/BookText.h"

#include <QByteArray>

BookText ParseBook(const QByteArray& bytes);
