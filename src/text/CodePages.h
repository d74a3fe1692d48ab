#pragma once
// Single-byte code pages of our own: Qt decodes only Unicode and Latin-1, and books come in
// the Windows, DOS, KOI8 and ISO pages of their time. Bytes below 0x80 are ASCII in all of
// them; each page is a table of its upper half.

#include <QByteArrayView>
#include <QString>
#include <array>
#include <string_view>

using UpperHalf = std::array<char16_t, 128>;  // bytes 0x80..0xFF; U+FFFD where a page has no character

struct SingleByteCodePage {
    int number;        // the Windows code page number (20866 KOI8-R, 28595 ISO-8859-5, ...)
    const char* name;  // the name as charset detection reports it
    const UpperHalf* upperHalf;
};

// The page of a Windows code page number, or nullptr when we have no table for it.
const SingleByteCodePage* CodePageByNumber(int number);
// The page of a charset name (letter case ignored), or nullptr when we have no table for it.
const SingleByteCodePage* CodePageByName(std::string_view name);
// Windows-1251, the page of Russian Windows, taken whenever nothing better is known.
const SingleByteCodePage& RussianWindowsCodePage();

inline QChar DecodeByte(unsigned char byte, const SingleByteCodePage& page) {
    return byte < 0x80 ? QChar(byte) : QChar((*page.upperHalf)[byte - 0x80]);
}
QString DecodeSingleByte(QByteArrayView bytes, const SingleByteCodePage& page);
// The same written to out, one character a byte; gives the end of what was written.
QChar* DecodeSingleByteInto(QByteArrayView bytes, const SingleByteCodePage& page, QChar* out);
