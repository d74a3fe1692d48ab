#pragma once
// Decoding an XML document's bytes into text: a byte-order mark (UTF-8, UTF-16) or the
// UTF-16 pattern of its first characters (UnmarkedUtf16Form) decides; else the encoding named by the XML
// declaration, single-byte pages by our own tables (Windows-1251, KOI8-R, ...); a
// declaration without an encoding, or none, is UTF-8. An encoding we do not know is
// decoded as a plain-text book is.

#include <QByteArrayView>
#include <QString>

QString DecodeXml(QByteArrayView bytes);
