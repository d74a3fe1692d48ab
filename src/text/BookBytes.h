#pragma once
// Reading a book file's bytes whole, with the reason of a failure in Russian.

#include "text/BookLoadError.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>

// Character offsets of the text are 32-bit; a book beyond this size is refused whole (an
// archived book has a lower limit of its own).
constexpr qint64 kMaxBookSize = qint64{1} << 30;
// A book is read in blocks of this size: its first block tells its format, and a plain-text
// book is decoded block by block.
constexpr qsizetype kBookBlockSize = qsizetype{256} * 1024;

// A book file open for reading, read in blocks from its start. The constructor throws
// BookLoadError, with the full path and the system's reason in Russian, when the file cannot
// be opened (missing, a directory, no permission, held without sharing); a read throws it
// when it fails or the file grows beyond kMaxBookSize.
class BookFileReader {
public:
    explicit BookFileReader(const std::string& pathBytes);
    ~BookFileReader();
    BookFileReader(const BookFileReader&) = delete;
    BookFileReader& operator=(const BookFileReader&) = delete;

    // The file's size when it was opened.
    qint64 Size() const { return size_; }
    // Reads the next bytes of the file into out, at most most of them and fewer only at its
    // end (none there); gives how many.
    qsizetype ReadInto(char* out, qsizetype most);
    // The same as bytes of their own.
    QByteArray Read(qsizetype most);
    // Reads the bytes from offset on into out, at most most of them and fewer only at the
    // file's end, without moving on from where the reading is; gives how many. Threads may
    // call it at once.
    qsizetype ReadAt(qint64 offset, char* out, qsizetype most) const;
    // The rest of the file.
    QByteArray ReadRest();
    // Reads from the start again.
    void Rewind();

private:
    std::string path_;
    int fd_;
    qint64 size_ = 0;
    qint64 read_ = 0;
};

// The file's bytes; pathBytes is the path as the file system's bytes, opened exactly as
// given, also when they are not UTF-8. Throws BookLoadError, with the full path and the
// system's reason in Russian, when the file cannot be opened or read (missing, a
// directory, no permission).
QByteArray ReadBookFile(const std::string& pathBytes);
inline QByteArray ReadBookFile(const QString& path) { return ReadBookFile(QFile::encodeName(path).toStdString()); }

// The error for a book that does not fit in the memory left.
BookLoadError OutOfMemoryError(const std::string& pathBytes);
// The error for a book whose content cannot be read, with the reason.
BookLoadError UnreadableContentError(const std::string& pathBytes, const UnreadableBookContent& content);
