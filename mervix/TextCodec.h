#pragma once
// The code pages the editor reads and writes: UTF-8 (with or without a byte-order mark),
// UTF-16 with a byte-order mark, and Windows-1251 for everything else, so that a book is
// saved in the code page it was opened in, with its own line ends.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

enum class TextEncoding { Utf8, Utf8Bom, Utf16Le, Utf16Be, Windows1251 };

// A text's lines as they were read or last saved, with the end of each.
struct ReadLines {
    QStringList lines;  // the text cut at its line ends; the last piece is what follows the last end
    QStringList ends;   // "\r\n", "\n" or "\r": ends[i] ends lines[i]
};

struct DecodedText {
    QString text;  // lines end in '\n'
    TextEncoding encoding = TextEncoding::Utf8;
    ReadLines lines;
};

DecodedText DecodeText(const QByteArray& bytes);
// A text with real line ends cut into its lines ("\r\n", "\n" and a lone "\r" end a line).
ReadLines SplitLines(const QString& text);
// The editor's text (lines ending in '\n') with each line's end as read: by position while
// the number of lines is the same, else for the unchanged lines at the start and at the
// end; a line that is new gets the end that the read text used most ("\n" for none).
QString WithLineEnds(const QString& text, const ReadLines& read);
// Nothing when the text holds a character that the code page cannot store.
std::optional<QByteArray> EncodeText(const QString& text, TextEncoding encoding);
