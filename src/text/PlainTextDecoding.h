#pragma once
// Decoding a plain-text book: a byte-order mark selects UTF-8 or UTF-16; else UTF-16 is told
// by its pattern (UnmarkedUtf16Form); else text that is valid UTF-8 is UTF-8; else charset detection picks the
// single-byte code page, and Windows-1251 stands in when it is unsure or names a page we have no table for.

#include <QByteArrayView>
#include <QString>
#include <QStringConverter>
#include <optional>

#include "text/CodePages.h"

class BookFileReader;

// How the bytes of a plain-text book are read.
struct PlainTextEncoding {
    enum class Form { Utf8, Utf8WithBom, Utf16LeWithBom, Utf16BeWithBom, Utf16Le, Utf16Be, SingleByte };
    Form form = Form::Utf8;
    const SingleByteCodePage* page = nullptr;  // the code page of a SingleByte text
};

PlainTextEncoding DetectPlainTextEncoding(QByteArrayView bytes);
// The form that the text's byte-order mark selects; nothing without a mark.
std::optional<PlainTextEncoding::Form> ByteOrderMarkForm(QByteArrayView bytes);
// Utf16Le or Utf16Be for a text in UTF-16 without a byte-order mark, told by its pattern:
// in its beginning every second byte is the high byte of a Cyrillic (0x04) or Latin (0x00)
// character, and the bytes between are hardly ever zero; nothing for any other text.
std::optional<PlainTextEncoding::Form> UnmarkedUtf16Form(QByteArrayView bytes);
// The bytes read as UTF-8 or UTF-16 (QStringConverter's encodings), each on its own;
// bytes not valid in it come out as U+FFFD.
QString DecodeUnicode(QByteArrayView bytes, QStringConverter::Encoding encoding);
// The Unicode encoding of a form other than SingleByte.
QStringConverter::Encoding UnicodeEncodingOf(PlainTextEncoding::Form form);
// The code page of a SingleByte text: Windows-1251 when none is named.
const SingleByteCodePage& PageOf(const PlainTextEncoding& encoding);
// The byte-order mark that begins a text of the form; empty for the others.
QByteArrayView ByteOrderMark(PlainTextEncoding::Form form);
// The text of the bytes read in the encoding, its byte-order mark left out; bytes that
// are not valid in it come out as U+FFFD.
QString DecodePlainText(QByteArrayView bytes, const PlainTextEncoding& encoding);
QString DecodePlainText(QByteArrayView bytes);
// The text of bytes in UTF-8 without a byte-order mark, decoded in chunks on the usable cores
// (a short text on the calling thread alone); nothing when they are not valid UTF-8.
std::optional<QString> DecodeUtf8Text(QByteArrayView bytes);
// The text of a plain-text book read from its file piece by piece, its first block
// (kBookBlockSize) already read into first, and decoded in chunks on the usable cores: the
// same text as DecodePlainText of the whole file, without the file's bytes held whole beside
// it. A book marked as UTF-8 that holds bytes not valid in it is the one exception: it is
// read again whole and decoded so.
QString DecodePlainTextFile(BookFileReader& file, QByteArray first);
