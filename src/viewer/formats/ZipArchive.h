#pragma once
// The FictionBook file of a ZIP archive, read with libzip: an archive holds a book when
// exactly one of its files is a FictionBook document (by its content, or by its name
// ending in ".fb2" when it is encrypted). A damaged archive, an encrypted book, several
// books, or a book bigger than the limit once unpacked is refused with the reason.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The most an archived book may unpack to. A small archive can unpack to far more than it
// holds, and every element of a FictionBook document costs time and memory when it is
// read: a book of this size made only of empty paragraphs, the costliest content per byte,
// still opens in under 2 s and 200 MB. A long novel takes a few MB.
constexpr qint64 kMaxUnpackedBookSize = qint64{10} * 1024 * 1024;

// Whether bytes start as a ZIP archive does (a local file header).
bool IsZipArchive(QByteArrayView bytes);

struct ArchivedBook {
    bool found = false;  // the archive holds one FictionBook file, in book
    QByteArray book;
    QString refusal;  // why the archive cannot be read, as a sentence in Russian; empty when it can
};

// Throws std::bad_alloc when the memory runs out.
ArchivedBook FictionBookInArchive(QByteArrayView archive, qint64 sizeLimit);
