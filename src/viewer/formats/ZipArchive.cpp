#include "viewer/formats/ZipArchive.h"

#include "viewer/formats/FictionBookReader.h"
#include "viewer/formats/ZipLibrary.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <zlib.h>

namespace {

constexpr char kLocalFileHeader[] = "PK\x03\x04";
constexpr char kFictionBookSuffix[] = ".fb2";
// How much of each file is read to tell a FictionBook document by its root element, which
// follows the XML declaration at once in every real book.
constexpr qint64 kRecognitionBytes = 4096;
constexpr qint64 kBytesPerMegabyte = 1024 * 1024;

// libzip's functions: called only once an archive is open, which needs them loaded.
const ZipFunctions& Zip() { return *ZipLibrary(); }

struct ArchiveDiscarder {
    void operator()(zip_t* archive) const { Zip().zip_discard(archive); }
};
struct FileCloser {
    void operator()(zip_file_t* file) const { Zip().zip_fclose(file); }
};
using OpenArchive = std::unique_ptr<zip_t, ArchiveDiscarder>;
using OpenFile = std::unique_ptr<zip_file_t, FileCloser>;

ArchivedBook Refused(const QString& reason) {
    ArchivedBook refused;
    refused.refusal = reason;
    return refused;
}

// libzip running out of memory is the book not fitting in the memory left, as anywhere else.
void ThrowWhenOutOfMemory(const zip_error_t* error) {
    if (Zip().zip_error_code_zip(error) == ZIP_ER_MEMORY) throw std::bad_alloc();
}

// Up to count bytes from the start of the file, fewer when it ends before; nothing when it
// cannot be read (damaged data, a checksum that does not match).
std::optional<QByteArray> ReadUpTo(zip_file_t* file, qint64 count) {
    QByteArray bytes(static_cast<qsizetype>(count), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const zip_int64_t read =
            Zip().zip_fread(file, bytes.data() + filled, static_cast<zip_uint64_t>(bytes.size() - filled));
        if (read < 0) {
            ThrowWhenOutOfMemory(Zip().zip_file_get_error(file));
            return std::nullopt;
        }
        if (read == 0) break;
        filled += static_cast<qsizetype>(read);
    }
    bytes.truncate(filled);
    return bytes;
}

OpenArchive OpenFromMemory(QByteArrayView bytes) {
    if (!ZipLibrary()) return OpenArchive();
    zip_error_t error;
    Zip().zip_error_init(&error);
    zip_source_t* source =
        Zip().zip_source_buffer_create(bytes.data(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
    zip_t* archive = source ? Zip().zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    if (source && !archive) Zip().zip_source_free(source);
    const bool outOfMemory = Zip().zip_error_code_zip(&error) == ZIP_ER_MEMORY;
    Zip().zip_error_fini(&error);
    if (outOfMemory) throw std::bad_alloc();
    return OpenArchive(archive);
}

}  // namespace

QString UnreadableArchivesRefusal() {
    return ZipLibrary() ? QString() : QStringLiteral("Архивы не прочесть: не найдена библиотека libzip");
}

QString DamagedArchiveRefusal() { return QStringLiteral("Архив повреждён"); }

QString TooBigRefusal(qint64 sizeLimit) {
    return QStringLiteral("Книга в архиве после распаковки больше %1 МБ").arg(sizeLimit / kBytesPerMegabyte);
}

bool IsZipArchive(QByteArrayView bytes) { return bytes.startsWith(kLocalFileHeader); }

ArchivedBook FictionBookInArchive(QByteArrayView bytes, qint64 sizeLimit) {
    const OpenArchive archive = OpenFromMemory(bytes);
    if (!archive) return Refused(DamagedArchiveRefusal());
    const zip_int64_t count = Zip().zip_get_num_entries(archive.get(), 0);
    int books = 0;
    bool encrypted = false;
    bool unknownMethod = false;
    zip_stat_t book;
    Zip().zip_stat_init(&book);
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t entry;
        Zip().zip_stat_init(&entry);
        if (Zip().zip_stat_index(archive.get(), static_cast<zip_uint64_t>(index), 0, &entry) != 0 ||
            !(entry.valid & ZIP_STAT_NAME) || !(entry.valid & ZIP_STAT_SIZE))
            return Refused(DamagedArchiveRefusal());
        const QByteArray name(entry.name);
        if (name.endsWith('/')) continue;  // a folder
        // A file that cannot be looked into is a book when its name says so.
        const bool namedBook = name.toLower().endsWith(kFictionBookSuffix);
        if ((entry.valid & ZIP_STAT_ENCRYPTION_METHOD) && entry.encryption_method != ZIP_EM_NONE) {
            if (namedBook) {
                ++books;
                encrypted = true;
            }
            continue;
        }
        const OpenFile file(Zip().zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(index), 0));
        if (!file) {
            ThrowWhenOutOfMemory(Zip().zip_get_error(archive.get()));
            if (Zip().zip_error_code_zip(Zip().zip_get_error(archive.get())) != ZIP_ER_COMPNOTSUPP)
                return Refused(DamagedArchiveRefusal());
            if (namedBook) {
                ++books;
                unknownMethod = true;
            }
            continue;
        }
        const std::optional<QByteArray> start = ReadUpTo(file.get(), kRecognitionBytes);
        if (!start) return Refused(DamagedArchiveRefusal());
        if (IsFictionBook(*start)) {
            ++books;
            book = entry;
        }
    }
    if (books == 0) return {};
    if (books > 1) return Refused(QStringLiteral("В архиве несколько книг FB2, а открыть можно только одну"));
    if (encrypted) return Refused(QStringLiteral("Книга в архиве зашифрована"));
    if (unknownMethod) return Refused(QStringLiteral("Книга в архиве сжата неизвестным способом"));
    if (book.size > static_cast<zip_uint64_t>(sizeLimit)) return Refused(TooBigRefusal(sizeLimit));

    const OpenFile file(Zip().zip_fopen_index(archive.get(), book.index, 0));
    // One byte more than the size the archive gives, so that a file longer than it says
    // shows as damaged, and the checksum is checked at its end.
    std::optional<QByteArray> whole =
        file ? ReadUpTo(file.get(), static_cast<qint64>(book.size) + 1) : std::optional<QByteArray>();
    if (!whole || static_cast<zip_uint64_t>(whole->size()) != book.size) return Refused(DamagedArchiveRefusal());
    ArchivedBook found;
    found.found = true;
    found.book = std::move(*whole);
    return found;
}

void ZipReader::Discarder::operator()(zip* archive) const { ArchiveDiscarder()(archive); }

ZipReader::ZipReader(QByteArrayView archive) : archive_(OpenFromMemory(archive).release()) {
    if (!archive_) return;
    const zip_int64_t count = Zip().zip_get_num_entries(archive_.get(), 0);
    std::vector<Entry> entries;
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t stat;
        Zip().zip_stat_init(&stat);
        if (Zip().zip_stat_index(archive_.get(), static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_NAME) || !(stat.valid & ZIP_STAT_SIZE))
            return;
        Entry entry;
        entry.name = QByteArray(stat.name);
        if (entry.name.endsWith('/')) continue;  // a folder
        entry.size = static_cast<qint64>(stat.size);
        entry.encrypted = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
        if (!byName_.contains(entry.name)) byName_.insert(entry.name, static_cast<int>(entries.size()));
        entries.push_back(std::move(entry));
        indices_.push_back(index);
    }
    entries_ = std::move(entries);
}

ZipReader::~ZipReader() = default;

int ZipReader::IndexOf(const QByteArray& name) const {
    // A name stored twice is the first file of that name, as archive order has it.
    const auto found = byName_.constFind(name);
    return found == byName_.cend() ? -1 : *found;
}

std::optional<QByteArray> ZipReader::Read(int entry) const {
    const Entry& stated = (*entries_)[static_cast<size_t>(entry)];
    if (stated.encrypted) return std::nullopt;
    const OpenFile file(
        Zip().zip_fopen_index(archive_.get(), static_cast<zip_uint64_t>(indices_[static_cast<size_t>(entry)]), 0));
    if (!file) {
        ThrowWhenOutOfMemory(Zip().zip_get_error(archive_.get()));
        return std::nullopt;
    }
    // One byte more than the size the archive gives, as for a FictionBook book.
    std::optional<QByteArray> whole = ReadUpTo(file.get(), stated.size + 1);
    if (!whole || whole->size() != stated.size) return std::nullopt;
    return whole;
}

ZipReader::Packed ZipReader::ReadPacked(int entry) const {
    const size_t at = static_cast<size_t>(entry);
    const Entry& stated = (*entries_)[at];
    const auto index = static_cast<zip_uint64_t>(indices_[at]);
    Packed packed;
    zip_stat_t stat;
    Zip().zip_stat_init(&stat);
    const bool deflated =
        !stated.encrypted && stated.size > 0 && Zip().zip_stat_index(archive_.get(), index, 0, &stat) == 0 &&
        (stat.valid & ZIP_STAT_COMP_METHOD) && stat.comp_method == ZIP_CM_DEFLATE &&
        (stat.valid & ZIP_STAT_COMP_SIZE) && stat.comp_size > 0 &&
        stat.comp_size <= static_cast<zip_uint64_t>(std::numeric_limits<int>::max()) && (stat.valid & ZIP_STAT_CRC);
    if (deflated) {
        const OpenFile file(Zip().zip_fopen_index(archive_.get(), index, ZIP_FL_COMPRESSED));
        std::optional<QByteArray> bytes =
            file ? ReadUpTo(file.get(), static_cast<qint64>(stat.comp_size)) : std::optional<QByteArray>();
        if (bytes && bytes->size() == static_cast<qsizetype>(stat.comp_size)) {
            packed.deflated = std::move(*bytes);
            packed.size = stated.size;
            packed.checksum = stat.crc;
            return packed;
        }
    }
    // Anything else libzip reads as it is, errors and all.
    packed.whole = Read(entry);
    return packed;
}

std::optional<QByteArray> ZipReader::Unpack(Packed packed) {
    if (packed.whole || packed.deflated.isEmpty()) return std::move(packed.whole);
    // As libzip unpacks a file: the raw deflated stream up to its end or the end of its
    // bytes, any fault of zlib a damaged file; its size and checksum as the archive says.
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return std::nullopt;
    // One byte more than the size the archive gives, so that a longer file shows.
    QByteArray bytes(static_cast<qsizetype>(packed.size + 1), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(packed.deflated.data());
    stream.avail_in = static_cast<uInt>(packed.deflated.size());
    qsizetype filled = 0;
    int result = Z_OK;
    while (result == Z_OK && filled < bytes.size()) {
        const qsizetype room = std::min<qsizetype>(bytes.size() - filled, std::numeric_limits<uInt>::max());
        stream.next_out = reinterpret_cast<Bytef*>(bytes.data() + filled);
        stream.avail_out = static_cast<uInt>(room);
        result = inflate(&stream, Z_SYNC_FLUSH);
        filled += room - static_cast<qsizetype>(stream.avail_out);
    }
    inflateEnd(&stream);
    const bool ended = result == Z_STREAM_END || (result == Z_BUF_ERROR && stream.avail_in == 0);
    if (!ended || filled != packed.size) return std::nullopt;
    bytes.truncate(filled);
    if (crc32_z(0, reinterpret_cast<const Bytef*>(bytes.constData()), static_cast<size_t>(filled)) != packed.checksum)
        return std::nullopt;
    return bytes;
}
