#pragma once
// The FictionBook file of a ZIP archive, read with libzip (loaded at the first archive,
// ZipLibrary.h): an archive holds a book when exactly one of its files is a FictionBook
// document (by its content, or by its name ending in ".fb2" when it is encrypted). A
// damaged archive, an encrypted book, several books, or a book bigger than the limit once
// unpacked is refused with the reason. The files of any archive (an EPUB book's) through
// ZipReader, deflated ones also copied out as they are stored and unpacked with zlib on any
// thread.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

struct zip;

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

// Why no archive can be read at all (libzip, loaded at the first archive, is not found), as
// a sentence in Russian; empty when archives can be read.
QString UnreadableArchivesRefusal();

// The reasons of a refusal that every archived book shares, as sentences in Russian.
QString DamagedArchiveRefusal();
QString TooBigRefusal(qint64 sizeLimit);

// The files of a ZIP archive in memory, read one at a time by their index, in archive order.
class ZipReader {
public:
    struct Entry {
        QByteArray name;  // its path in the archive, as stored
        qint64 size = 0;  // once unpacked, as the archive says
        bool encrypted = false;
    };
    // Throws std::bad_alloc when the memory runs out.
    explicit ZipReader(QByteArrayView archive);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // The archive's files, folders left out; nothing when the archive is damaged.
    const std::optional<std::vector<Entry>>& Entries() const { return entries_; }
    // The index in Entries() of the file of exactly this name, or -1.
    int IndexOf(const QByteArray& name) const;
    // The whole of a file; nothing when it is encrypted, compressed in a way libzip does not
    // know, or damaged (its size is not the one Entries() gives, its checksum does not
    // match). Throws std::bad_alloc when the memory runs out.
    std::optional<QByteArray> Read(int entry) const;
    // A file as it is stored, copied out of the archive to be unpacked apart from it.
    struct Packed {
        std::optional<QByteArray> whole;  // when the file was read whole already (not deflated, damaged)
        QByteArray deflated;
        qint64 size = 0;
        quint32 checksum = 0;  // CRC-32 of the unpacked bytes
    };
    // The file as it is stored; cheap next to unpacking it. Unpack(ReadPacked(entry)) is
    // Read(entry). Throws std::bad_alloc when the memory runs out.
    Packed ReadPacked(int entry) const;
    // The whole of a packed file, on any thread, as Read gives it. Throws std::bad_alloc
    // when the memory runs out.
    static std::optional<QByteArray> Unpack(Packed packed);

private:
    struct Discarder {
        void operator()(zip* archive) const;
    };
    std::unique_ptr<zip, Discarder> archive_;
    std::optional<std::vector<Entry>> entries_;
    std::vector<qint64> indices_;  // libzip's index of each entry
    QHash<QByteArray, int> byName_;
};
