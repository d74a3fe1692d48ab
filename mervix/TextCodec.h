#pragma once
// The code pages the editor reads and writes: UTF-8 (with or without a byte-order mark),
// UTF-16 with a byte-order mark, and Windows-1251 for everything else, so that a book is
// saved in the code page it was opened in, with its own line ends.

#include <QByteArray>
#include <QString>
#include <optional>

enum class TextEncoding { Utf8, Utf8Bom, Utf16Le, Utf16Be, Windows1251 };

struct DecodedText {
    QString text;  // lines end in '\n'
    TextEncoding encoding = TextEncoding::Utf8;
    bool crlf = false;  // the file's lines end in "\r\n"
};

DecodedText DecodeText(const QByteArray& bytes);
// Nothing when the text holds a character that the code page cannot store.
std::optional<QByteArray> EncodeText(const QString& text, TextEncoding encoding, bool crlf);
