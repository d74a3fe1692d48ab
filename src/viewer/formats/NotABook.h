#pragma once
// Files that are no book, told by their content before anything is shown, with the reason
// that names what they are: pictures (PNG, JPEG, GIF), documents (PDF, DjVu), books of
// a format we do not read (MOBI/AZW), programs (ELF, Windows and Mach-O executables),
// archives that hold no book (DOCX and ODT named), and binary data (text whose beginning
// holds more than a small share of control characters).

#include "viewer/formats/ZipArchive.h"

#include <QByteArrayView>
#include <QString>
#include <optional>

// The reason for bytes that start as a file of another kind does; nothing for the others.
std::optional<QString> OtherKindOfFile(QByteArrayView bytes);
// Whether the bytes begin as a Windows program does, whose header may point anywhere in the file.
bool StartsAsWindowsProgram(QByteArrayView bytes);
// The reason for an archive that holds no book.
QString ArchiveWithoutBook(const ZipReader& archive);
// The reason for decoded text that is binary data; nothing for text.
std::optional<QString> BinaryData(const QString& text);
