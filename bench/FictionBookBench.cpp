// Opening FictionBook books in the viewer (read, unpack, decode, parse, lay out, count
// lines) against the plain-text book of the same text, each time the median of several
// runs in the same process and each ratio the median of the runs' ratios:
//   bench_fiction_book PLAIN_BOOK [RUNS]
//   bench_fiction_book --write-epub PLAIN_BOOK EPUB_BOOK   (only writes the EPUB book)
//   bench_fiction_book --write-fiction-book PLAIN_BOOK FB2_BOOK   (only the FictionBook book)
// PLAIN_BOOK is a plain-text book of one paragraph a line, in Windows-1251 or UTF-8 (the
// 3 MB book of generate-book.pl). The FictionBook book is made from it here with the
// formatting of a novel: its paragraphs in the same encoding, forty to a chapter under a
// title "Глава N", a word in emphasis in one paragraph of ten and a whole paragraph in
// emphasis (a letter, a thought) in one of twenty-five; the zipped book is that file in
// a ZIP archive, deflated. The EPUB book holds the same chapters, each a content document
// of its own in UTF-8 (XHTML with an <h1> title and <p> paragraphs, <em> for emphasis),
// with its container and package, deflated; it is timed against the FictionBook book.

#include "OpenInTurn.h"
#include "text/PlainTextDecoding.h"

#include <QApplication>
#include <QByteArrayList>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <utility>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <zip.h>

namespace {

constexpr int kWidths[] = {600, 1000};
constexpr int kDefaultRuns = 9;
constexpr int kViewerHeight = 800;
constexpr int kParagraphsPerChapter = 40;
constexpr int kEmphasisedWordEvery = 10;
constexpr int kEmphasisedParagraphEvery = 25;
constexpr double kTargetPlain = 2.0;
constexpr double kTargetZipped = 2.2;
constexpr double kTargetEpub = 1.2;
// Write the EPUB or the FictionBook book for whole-program.sh instead of timing.
constexpr char kWriteEpub[] = "--write-epub";
constexpr char kWriteFictionBook[] = "--write-fiction-book";
// "Глава" in Windows-1251.
constexpr char kChapterCp1251[] = "\xc3\xeb\xe0\xe2\xe0";

QFont DesignFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    return font;
}

QByteArray Escaped(QByteArray text) { return text.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;"); }

QByteArray FictionBookOf(const QByteArray& plain) {
    const bool utf8 = plain.isValidUtf8();
    const QByteArray chapter = utf8 ? QByteArray("Глава") : QByteArray(kChapterCp1251);
    QByteArray book = "<?xml version=\"1.0\" encoding=\"" + QByteArray(utf8 ? "utf-8" : "windows-1251") +
                      "\"?>\n<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\">\n<body>\n";
    book.reserve(plain.size() * 11 / 10);
    const QByteArrayList paragraphs = plain.split('\n');
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        if (i % kParagraphsPerChapter == 0) {
            if (i > 0) book += "</section>\n";
            book += "<section><title><p>" + chapter + " " + QByteArray::number(i / kParagraphsPerChapter + 1) +
                    "</p></title>\n";
        }
        QByteArray text = Escaped(paragraphs[i]);
        if (text.isEmpty()) continue;
        if (i % kEmphasisedParagraphEvery == 3) {
            text = "<emphasis>" + text + "</emphasis>";
        } else if (i % kEmphasisedWordEvery == 1) {  // the second word
            const qsizetype space = text.indexOf(' ');
            const qsizetype end = space < 0 ? -1 : text.indexOf(' ', space + 1);
            if (end > space + 1) text.insert(end, "</emphasis>").insert(space + 1, "<emphasis>");
        }
        book += "<p>" + text + "</p>\n";
    }
    return book + "</section>\n</body>\n</FictionBook>\n";
}

// The chapters of the FictionBook book, forty paragraphs each, as XHTML content documents.
QByteArrayList EpubChaptersOf(const QByteArray& plain) {
    const QByteArrayList paragraphs = QString(DecodePlainText(plain)).toUtf8().split('\n');
    QByteArrayList chapters;
    QByteArray chapter;
    const auto finish = [&] {
        if (!chapter.isEmpty()) chapters << chapter + "</body>\n</html>\n";
    };
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        if (i % kParagraphsPerChapter == 0) {
            finish();
            chapter =
                "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html>\n<html "
                "xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Глава</title></head>\n<body>\n<h1>Глава " +
                QByteArray::number(i / kParagraphsPerChapter + 1) + "</h1>\n";
        }
        QByteArray text = Escaped(paragraphs[i]);
        if (text.isEmpty()) continue;
        if (i % kEmphasisedParagraphEvery == 3) {
            text = "<em>" + text + "</em>";
        } else if (i % kEmphasisedWordEvery == 1) {  // the second word
            const qsizetype space = text.indexOf(' ');
            const qsizetype end = space < 0 ? -1 : text.indexOf(' ', space + 1);
            if (end > space + 1) text.insert(end, "</em>").insert(space + 1, "<em>");
        }
        chapter += "<p>" + text + "</p>\n";
    }
    finish();
    return chapters;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A ZIP archive of the files, each a name and its bytes, deflated.
bool WriteZip(const QString& path, const std::vector<std::pair<QByteArray, QByteArray>>& files) {
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return false;
    for (const auto& [name, bytes] : files) {
        zip_source_t* source =
            zip_source_buffer(archive, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
        if (!source || zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            if (source) zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

// The EPUB book of the chapters: its mimetype, container, package and content documents.
std::vector<std::pair<QByteArray, QByteArray>> EpubFiles(const QByteArrayList& chapters) {
    QByteArray manifest, spine;
    std::vector<std::pair<QByteArray, QByteArray>> files = {
        {"mimetype", "application/epub+zip"},
        {"META-INF/container.xml",
         "<?xml version=\"1.0\"?><container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
         "<rootfiles><rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
         "</rootfiles></container>"}};
    for (qsizetype i = 0; i < chapters.size(); ++i) {
        const QByteArray id = "c" + QByteArray::number(i + 1);
        manifest += "<item id=\"" + id + "\" href=\"" + id + ".xhtml\" media-type=\"application/xhtml+xml\"/>";
        spine += "<itemref idref=\"" + id + "\"/>";
        files.emplace_back("OEBPS/" + id + ".xhtml", chapters[i]);
    }
    files.emplace(files.begin() + 2, "OEBPS/content.opf",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><package xmlns=\"http://www.idpf.org/2007/opf\" "
                  "version=\"3.0\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"></metadata><manifest>" +
                      manifest + "</manifest><spine>" + spine + "</spine></package>");
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    const bool writeEpub = argc > 1 && std::strcmp(argv[1], kWriteEpub) == 0;
    const bool writeFictionBook = argc > 1 && std::strcmp(argv[1], kWriteFictionBook) == 0;
    const bool write = writeEpub || writeFictionBook;
    if (argc < 2 || (write && argc != 4)) {
        std::fprintf(
            stderr,
            "usage: %s PLAIN_BOOK [RUNS]\n       %s %s PLAIN_BOOK EPUB_BOOK\n       %s %s PLAIN_BOOK FB2_BOOK\n",
            argv[0], argv[0], kWriteEpub, argv[0], kWriteFictionBook);
        return 2;
    }
    const char* const plainArgument = argv[write ? 2 : 1];
    const QString plainPath = QString::fromLocal8Bit(plainArgument);
    const int runs = !write && argc > 2 ? std::max(std::atoi(argv[2]), 1) : kDefaultRuns;
    QFile plainFile(plainPath);
    if (!plainFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", plainArgument);
        return 1;
    }
    const QByteArray plain = plainFile.readAll();
    if (write) {
        const QString path = QString::fromLocal8Bit(argv[3]);
        if (writeEpub ? WriteZip(path, EpubFiles(EpubChaptersOf(plain))) : WriteFile(path, FictionBookOf(plain)))
            return 0;
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    QTemporaryDir scratch;
    const QString bookPath = scratch.filePath("book.fb2");
    const QString zipPath = scratch.filePath("book.fb2.zip");
    const QString epubPath = scratch.filePath("book.epub");
    const QByteArray book = FictionBookOf(plain);
    if (!WriteFile(bookPath, book) || !WriteZip(zipPath, {{"book.fb2", book}}) ||
        !WriteZip(epubPath, EpubFiles(EpubChaptersOf(plain)))) {
        std::fprintf(stderr, "cannot write the books into %s\n", qPrintable(scratch.path()));
        return 1;
    }
    std::printf(
        "plain book %.1f MB, FictionBook %.1f MB, zipped %.1f MB, EPUB %.1f MB; DejaVu Sans 10 pt, median of %d runs\n",
        plain.size() / 1e6, book.size() / 1e6, QFile(zipPath).size() / 1e6, QFile(epubPath).size() / 1e6, runs);
    for (const int width : kWidths) {
        std::vector<int> lines;
        const std::vector<std::vector<double>> times = OpenInTurn(
            {plainPath, bookPath, zipPath, epubPath}, DesignFont(), QSize(width, kViewerHeight), runs, lines);
        std::printf("width %4d: plain  %8.1f ms (%d lines)\n", width, Median(times[0]), lines[0]);
        std::printf("width %4d: FB2    %8.1f ms (%d lines)  ratio %5.2f  target %.2f\n", width, Median(times[1]),
                    lines[1], MedianRatio(times[1], times[0]), kTargetPlain);
        std::printf("width %4d: zipped %8.1f ms (%d lines)  ratio %5.2f  target %.2f\n", width, Median(times[2]),
                    lines[2], MedianRatio(times[2], times[0]), kTargetZipped);
        std::printf("width %4d: EPUB   %8.1f ms (%d lines)  ratio %5.2f  target %.2f (against FB2)\n", width,
                    Median(times[3]), lines[3], MedianRatio(times[3], times[1]), kTargetEpub);
    }
    return 0;
}
