#pragma once
// The code pages the editor reads and writes: those of the reader, found as the reader
// finds them (PlainTextDecoding), so that a book is saved in the code page it was opened
// in, with its own line ends.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "text/PlainTextDecoding.h"

using TextEncoding = PlainTextEncoding;

// A text's lines as they were read or last saved, with the end of each.
struct ReadLines {
    QStringList lines;  // the text cut at its line ends; the last piece is what follows the last end
    QStringList ends;   // "\r\n", "\n" or "\r": ends[i] ends lines[i]
};

struct DecodedText {
    QString text;  // lines end in '\n'
    TextEncoding encoding;
    ReadLines lines;
    // Saved unchanged, the text gives back the bytes it was read from. Not so when some
    // bytes are not valid in the encoding (they read as U+FFFD).
    bool wholeInEncoding = true;
};

// Read as the reader reads it; a byte that the single-byte page leaves unassigned reads as
// the control character of its number, so that it is saved back as it was.
DecodedText DecodeText(const QByteArray& bytes);
DecodedText DecodeText(const QByteArray& bytes, const TextEncoding& encoding);
// A text with real line ends cut into its lines ("\r\n", "\n" and a lone "\r" end a line).
ReadLines SplitLines(const QString& text);
// The editor's text (lines ending in '\n') with each line's end as read: by position while
// the number of lines is the same, else for the unchanged lines at the start and at the
// end; a line that is new gets the end that the read text used most ("\n" for none).
QString WithLineEnds(const QString& text, const ReadLines& read);
// Nothing when the text holds a character that the code page cannot store.
std::optional<QByteArray> EncodeText(const QString& text, const TextEncoding& encoding);
// The encoding's name as the editor's messages give it ("KOI8-R", "UTF-16LE").
QString EncodingName(const TextEncoding& encoding);
