// EPUB books of many deflated chapters, big enough to be read on several threads at once:
// the chapters show in the spine's order whatever order the threads finish them in, a
// damaged chapter among them is left out as a lone one is, the formats and pictures of
// chapters read apart are those of the same text read as one document, and the size limit
// holds as the reads that succeed add up.

#include "BookTextTesting.h"
#include "EpubBytes.h"
#include "QStringPrinting.h"
#include "ViewerTesting.h"
#include "viewer/formats/BookFile.h"
#include "viewer/widget/BookViewer.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <set>

namespace {

using epub_bytes::Chapter;
using epub_bytes::Container;
using epub_bytes::Mimetype;
using epub_bytes::Package;
using zip_bytes::DeflatedEntry;
using zip_bytes::StoredEntry;

// About 10 KB a chapter, some 320 KB in all: enough to be read on four threads.
constexpr int kChapters = 32;
constexpr int kParagraphsPerChapter = 80;
const QByteArray kWidePicture = Encoded(Filled(16, 4, Qt::red), "PNG");
const QByteArray kTallPicture = Encoded(Filled(4, 12, Qt::blue), "PNG");

QString Heading(int chapter) { return QStringLiteral("Глава %1").arg(chapter); }

// The body of a chapter: its heading and paragraphs in which every chapter meets the
// formats in an order of its own, a quotation in some, and pictures in others, the tall
// one met first in a later chapter than the wide one.
QByteArray ChapterBody(int chapter) {
    static const char* const kElements[] = {"em", "strong", "code", "sup", "s", "u", "sub", "b"};
    QByteArray body = "<h2>" + Heading(chapter).toUtf8() + "</h2>\n";
    for (int i = 0; i < kParagraphsPerChapter; ++i) {
        const QByteArray element = kElements[(chapter * 3 + i * (chapter % 3 + 1)) % std::size(kElements)];
        body += "<p>Абзац " + QByteArray::number(i) + " главы " + QByteArray::number(chapter) + ": <" + element +
                ">выделенное</" + element + "> и потом обычные слова строки.</p>\n";
    }
    if (chapter % 5 == 2) body += "<blockquote><p>Цитата из главы</p></blockquote>\n";
    if (chapter % 4 == 1) body += "<p><img src=\"../images/wide.png\"/></p>\n";
    if (chapter % 6 == 5)
        body += "<p>Слева <img src=\"../images/tall.png\"/> и <img src=\"../images/wide.png\"/></p>\n";
    return body;
}

QByteArray Pack(const std::vector<zip_bytes::Entry>& content, const QByteArrayList& spine) {
    std::vector<epub_bytes::Item> manifest;
    for (const QByteArray& id : spine) manifest.push_back({id, "text/" + id + ".xhtml"});
    std::vector<zip_bytes::Entry> entries = {
        Mimetype(), Container(), StoredEntry("OEBPS/content.opf", Package("Книга глав", {"Автор"}, manifest, spine)),
        DeflatedEntry("OEBPS/images/wide.png", kWidePicture), StoredEntry("OEBPS/images/tall.png", kTallPicture)};
    entries.insert(entries.end(), content.begin(), content.end());
    return epub_bytes::Book(entries);
}

QByteArray ChapterId(int chapter) { return "c" + QByteArray::number(chapter); }

// The book of the chapters, each a content document of its own, the archive holding them in
// the reverse of the spine's order; damage changes the entry of a chapter, and the
// chapters of skipped are not in the archive.
QByteArray ManyChapters(const std::function<void(int chapter, zip_bytes::Entry&)>& damage = {},
                        const std::set<int>& skipped = {}) {
    std::vector<zip_bytes::Entry> content;
    QByteArrayList spine;
    for (int chapter = 0; chapter < kChapters; ++chapter) spine << ChapterId(chapter);
    for (int chapter = kChapters - 1; chapter >= 0; --chapter) {
        if (skipped.count(chapter)) continue;
        zip_bytes::Entry entry =
            DeflatedEntry("OEBPS/text/" + ChapterId(chapter) + ".xhtml", Chapter(ChapterBody(chapter)));
        if (damage) damage(chapter, entry);
        content.push_back(entry);
    }
    return Pack(content, spine);
}

// The same chapters as one content document.
QByteArray OneDocument() {
    QByteArray body;
    for (int chapter = 0; chapter < kChapters; ++chapter) body += ChapterBody(chapter);
    return Pack({DeflatedEntry("OEBPS/text/all.xhtml", Chapter(body))}, {"all"});
}

QStringList HeadingsOf(const QStringList& lines) { return lines.filter(QRegularExpression("^Глава \\d+$")); }

QStringList HeadingsBut(const std::set<int>& leftOut) {
    QStringList headings;
    for (int chapter = 0; chapter < kChapters; ++chapter)
        if (!leftOut.count(chapter)) headings << Heading(chapter);
    return headings;
}

class EpubManyChaptersTest : public testing::Test {
protected:
    EpubManyChaptersTest() {
        viewer_.SetTextFont(TestFont());
        viewer_.resize(800, 400);
        viewer_.show();
    }

    QStringList Open(const QString& name, const QByteArray& bytes) {
        viewer_.LoadFromFile(WriteFileIn(directory_, name, bytes));
        return LinesOf(viewer_);
    }

    QTemporaryDir directory_;
    BookViewer viewer_;
};

TEST_F(EpubManyChaptersTest, ChaptersShowInTheSpinesOrderAsTheSameTextInOneDocument) {
    const QStringList lines = Open("Книга глав.epub", ManyChapters());
    EXPECT_EQ(HeadingsOf(lines), HeadingsBut({}));
    EXPECT_EQ(lines.mid(0, 2), QStringList({"Автор", "Книга глав"}));
    EXPECT_EQ(lines, Open("Книга одним документом.epub", OneDocument()));
}

// Every run of text keeps its formatting and every picture its own size, whichever chapter
// met a format or a picture first.
TEST_F(EpubManyChaptersTest, FormatsAndPicturesAreThoseOfTheSameTextInOneDocument) {
    const BookText chapters = ParseBook(ManyChapters());
    const BookText whole = ParseBook(OneDocument());
    ASSERT_EQ(Paragraphs(chapters), Paragraphs(whole));
    const auto described = [](const BookText& book) {
        QStringList runs;
        for (const FormatRun& run : book.runs) {
            const TextFormat& format = book.textFormats[static_cast<size_t>(run.format)];
            runs << QStringLiteral("%1: %2%3%4%5 %6 %7 %8")
                        .arg(book.text.mid(run.start, run.length))
                        .arg(format.bold)
                        .arg(format.italic)
                        .arg(format.underline)
                        .arg(format.strikeOut)
                        .arg(static_cast<int>(format.position))
                        .arg(format.family)
                        .arg(format.relativeSize);
        }
        for (const Paragraph& paragraph : book.paragraphs) {
            const ParagraphFormat& format = book.paragraphFormats[static_cast<size_t>(paragraph.format)];
            const QSize picture =
                paragraph.picture >= 0 ? book.pictures[static_cast<size_t>(paragraph.picture)].size : QSize();
            runs << QStringLiteral("¶ %1 %2 %3 %4x%5")
                        .arg(format.leftIndent)
                        .arg(format.spaceBefore)
                        .arg(static_cast<int>(format.alignment))
                        .arg(picture.width())
                        .arg(picture.height());
        }
        for (const InlinePicture& picture : book.inlinePictures) {
            const QSize size = book.pictures[static_cast<size_t>(picture.picture)].size;
            runs << QStringLiteral("▣ %1 %2x%3").arg(picture.position).arg(size.width()).arg(size.height());
        }
        return runs;
    };
    EXPECT_EQ(described(chapters), described(whole));
    EXPECT_EQ(chapters.pictures.size(), 2u);
}

TEST_F(EpubManyChaptersTest, DamagedChaptersAmongManyAreLeftOutAndTheRestShown) {
    const std::set<int> damaged = {3, 11, 17, 26};
    const std::set<int> missing = {20};
    const QStringList lines =
        Open("Повреждённые главы.epub", ManyChapters(
                                            [](int chapter, zip_bytes::Entry& entry) {
                                                if (chapter == 3) entry.crc ^= 1;
                                                // its deflated stream cut short
                                                if (chapter == 11) entry.stored.chop(40);
                                                // more than it unpacks to
                                                if (chapter == 17) ++entry.size;
                                                if (chapter == 26) entry.stored[20] = '\xff';
                                                // not well-formed, read as HTML
                                                if (chapter == 29) {
                                                    entry = DeflatedEntry(
                                                        entry.name, Chapter(ChapterBody(29) + "<p>Без конца<br>и "
                                                                                              "&laquo;так&raquo;"));
                                                }
                                            },
                                            missing));
    std::set<int> leftOut = damaged;
    leftOut.insert(missing.begin(), missing.end());
    EXPECT_EQ(HeadingsOf(lines), HeadingsBut(leftOut));
    EXPECT_TRUE(lines.contains("Без конца")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("и «так»"));
}

// A damaged chapter that claims nearly as much as the limit counts for nothing, as when the
// book is read on one thread: what is read stays within the limit. Two chapters that
// unpack to more than the limit together are refused, though each alone is within it.
TEST_F(EpubManyChaptersTest, TheSizeLimitCountsWhatIsRead) {
    constexpr uint32_t kNearlyTheLimit = 10 * 1024 * 1024 - 100 * 1024;
    const QStringList lines = Open("Мнимо большая.epub", ManyChapters([](int chapter, zip_bytes::Entry& entry) {
                                       if (chapter == 5) entry.size = kNearlyTheLimit;
                                   }));
    EXPECT_EQ(HeadingsOf(lines), HeadingsBut({5}));

    const QString path = WriteFileIn(
        directory_, "Две большие.epub", ManyChapters([](int chapter, zip_bytes::Entry& entry) {
            if (chapter == 5 || chapter == 6)
                entry = zip_bytes::DeflatedBookWithZeros(entry.name, Chapter("<p>Большая глава</p>"), 2, ' ');
        }));
    try {
        viewer_.LoadFromFile(path);
        ADD_FAILURE() << "opened";
    } catch (const BookLoadError& error) {
        EXPECT_EQ(
            QString::fromUtf8(error.what()),
            QStringLiteral("Не удалось прочитать файл «%1»: Книга в архиве после распаковки больше 10 МБ").arg(path));
    }
    EXPECT_EQ(HeadingsOf(LinesOf(viewer_)), HeadingsBut({5})) << "the book shown before stays";
}

}  // namespace
