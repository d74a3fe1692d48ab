#pragma once
// Our reader of rich text (RTF): the text with its character and paragraph formatting,
// code pages from \ansicpg and the fonts' \fcharset, \'hh and \uN escapes, the font and
// colour tables, PNG and JPEG pictures (\pngblip, \jpegblip) as paragraphs of their own;
// other pictures, objects, style sheets and other destinations are skipped.
// Malformed input (unbalanced groups, deep nesting, a huge \bin, a cut file) is read as
// far as it makes sense, in one pass and without recursion: it never crashes or hangs.

#include "viewer/formats/BookText.h"

#include <QByteArrayView>

BookText ReadRtf(QByteArrayView data);
