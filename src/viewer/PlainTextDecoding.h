#pragma once
// Decoding a plain-text book: a byte-order mark selects UTF-8 or UTF-16; else text that is
// valid UTF-8 is UTF-8; else charset detection picks the single-byte code page, and
// Windows-1251 stands in when it is unsure or names a page we have no table for.

#include <QByteArrayView>
#include <QString>

QString DecodePlainText(QByteArrayView bytes);
