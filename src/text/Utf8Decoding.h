#pragma once
// UTF-8 checked, counted in UTF-16 and decoded a block of bytes at a time: eight bytes on any
// machine, sixteen with the vector instructions of an x86-64 processor (the decoding where it
// has SSSE3). Both ways give what Qt's decoder gives.

#include <QByteArrayView>
#include <QChar>

// The most bytes a character takes in UTF-8.
constexpr int kLongestUtf8Sequence = 4;

// Whether a byte continues a character of UTF-8 (10xxxxxx).
inline bool IsUtf8Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Where the character that holds the byte at at begins: at, moved back over the
// continuations before it, at most as far as a character reaches.
inline qsizetype Utf8CharacterStart(QByteArrayView bytes, qsizetype at) {
    const qsizetype earliest = at - (kLongestUtf8Sequence - 1) > 0 ? at - (kLongestUtf8Sequence - 1) : 0;
    while (at > earliest && IsUtf8Continuation(static_cast<unsigned char>(bytes[at]))) --at;
    return at;
}

enum class Utf8Way { Portable, Vector };

// Whether this machine can take the vector way; the fastest way it can take.
bool HasVectorUtf8Way();
Utf8Way FastestUtf8Way();

// The length in UTF-16 of the bytes when they are valid UTF-8 as Qt's decoder holds it (no
// overlong form, no surrogate, nothing beyond U+10FFFF, nothing cut short), else -1.
qsizetype Utf16LengthOfUtf8(QByteArrayView bytes, Utf8Way way = FastestUtf8Way());

// Decodes bytes that are valid UTF-8 to out, which has room for exactly their length in UTF-16,
// units: nothing is written beyond it, so that the pieces of one text decode side by side.
void DecodeValidUtf8(QByteArrayView bytes, QChar* out, qsizetype units, Utf8Way way = FastestUtf8Way());
