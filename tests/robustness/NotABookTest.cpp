// Files that are no book, chosen with «Новая книга» through the open dialog: each is
// refused with a message that says what it is, before anything is shown, and the book that
// was open stays as it was, the database with it. UTF-16 without a byte-order mark and an
// EPUB book open.

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QtEndian>
#include <gtest/gtest.h>

#include <filesystem>

#include "AppFixture.h"
#include "EpubBytes.h"
#include "TrdbBytes.h"
#include "logic/reading/BookOpening.h"
#include "logic/reading/Navigation.h"
#include "logic/ReaderState.h"
#include "logic/bookmarks/BookmarkOperations.h"
#include "ui/OpenFileDialog.h"
#include "ui/PositionScrollBar.h"

namespace {

class NotABookTest : public AppFixture {
protected:
    NotABookTest() {
        // The lambda reads answer_ when a dialog asks, not now, so each test can set its path
        // after construction.
        OpenFileDialog::SetAnswerer(
            [this](const OpenFileDialog&) -> std::optional<QString> { return QString::fromStdString(answer_); });
    }
    // The answerer holds this, so it must not outlive the fixture.
    ~NotABookTest() override { OpenFileDialog::SetAnswerer({}); }

    // A book open at line 5 with a bookmark, and the database as it is then.
    void SetUp() override {
        tale_ = WriteBook(home_, "Сказка.txt", NumberedLines(40));
        OpenBook(tale_);
        ScrollViewerTo(*App, 5);
        AddBookmark(State(), *App);
        ASSERT_TRUE(messages_.empty());
        // Read after the bookmark is added, so a later difference can come only from the attempt
        // to open the chosen file.
        databaseBefore_ = ReadFileBytes(databasePath_);
    }

    // "Новая книга" choosing the file of these bytes, triggered as F2 triggers it.
    std::string ChooseThroughTheDialog(const std::string& name, const QByteArray& bytes) {
        const std::string path = home_.Documents() + "/Книги для проверки/" + name;
        // Succeeds as well when the folders are already there.
        std::filesystem::create_directories(home_.Documents() + "/Книги для проверки");
        WriteFileBytes(path, Bytes(bytes.begin(), bytes.end()));
        // Must precede the trigger, since the dialog takes its answer from here.
        answer_ = path;
        App->OpenTextFile->trigger();
        return path;
    }

    std::string tale_;
    Bytes databaseBefore_;
    std::string answer_;
};

struct NotABook {
    const char* name;
    // A function rather than ready bytes, so the content is built when the test runs and not when
    // the suite is registered; a lambda without captures converts to it.
    QByteArray (*bytes)();
    const char* kind;  // as the message names it
};

// GoogleTest finds this by argument type and shows the file name for a failing case; otherwise it
// would dump the struct's raw bytes.
void PrintTo(const NotABook& c, std::ostream* out) { *out << c.name; }

// WithParamInterface adds only GetParam. TestWithParam would bring in a second testing::Test base
// beside the one from AppFixture.
class NotABookCase : public NotABookTest, public testing::WithParamInterface<NotABook> {};

TEST_P(NotABookCase, IsRefusedWithWhatItIsAndTheBookStays) {
    const QString caption = App->windowTitle();
    const std::string path = ChooseThroughTheDialog(GetParam().name, GetParam().bytes());
    // An assertion that ends the test, because the lines below index messages_[0].
    ASSERT_EQ(messages_.size(), 1u);
    // Both values go into one arg call, which replaces them in a single pass, so a percent sign in
    // the path cannot be taken for a placeholder.
    EXPECT_EQ(messages_[0].text, QStringLiteral("Не удалось прочитать файл «%1»: Это %2; Folivant открывает только "
                                                "книги TXT, RTF, FB2 и EPUB")
                                     .arg(QString::fromStdString(path), QString::fromUtf8(GetParam().kind)));
    EXPECT_EQ(messages_[0].icon, MessageIcon::Error);
    EXPECT_EQ(State().CurrentBook.FileName, tale_);
    EXPECT_EQ(TopLineText(), "Строка 5");
    EXPECT_EQ(App->ScView->Position(), 5);
    EXPECT_EQ(PanelText(1), "Строк: 40");
    EXPECT_EQ(App->windowTitle(), caption);
    EXPECT_TRUE(App->Viewer->isEnabled() && App->ScView->isEnabled());
    EXPECT_EQ(ReadFileBytes(databasePath_), databaseBefore_);
}

// Encodes a real 16 by 8 image, so the bytes carry the format's own signature. The fill is needed
// because a new QImage of a given size starts with undefined pixels.
QByteArray Picture(const char* format) {
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A Palm database header: the name, then at 60 the type and creator of a MOBI book.
QByteArray Mobi() {
    QByteArray bytes("Война и мир");
    // The name takes 20 bytes in UTF-8 and zeros fill the rest, so the appended text starts
    // exactly at 60. A name longer than 60 bytes would be cut.
    bytes.resize(60, '\0');
    return bytes + "BOOKMOBI" + QByteArray(200, '\x01');
}

QByteArray WindowsProgram() {
    QByteArray bytes("MZ");
    bytes.resize(0x80, '\0');
    // The DOS header keeps the offset of the PE header at 0x3C. It must equal the size set above,
    // 0x80, because the signature is appended right there.
    qToLittleEndian<quint32>(0x80, bytes.data() + 0x3C);
    // The explicit length keeps the two zero bytes, at which a plain C string would end.
    return bytes + QByteArray("PE\0\0", 4) + QByteArray(100, '\0');
}

// Mostly letters, with one character in ten a control character.
QByteArray ControlCharacters() {
    QByteArray bytes;
    // Positions 0, 10, 20 and so on get the control character, 200 of 2000 in all. There is no
    // zero byte and no known signature, so only the share of control characters sets this apart
    // from text.
    for (int i = 0; i < 2000; ++i) bytes += i % 10 == 0 ? '\x02' : static_cast<char>('a' + i % 26);
    return bytes;
}

// A PNG named .txt and a GIF named .fb2 must be reported by their content, whatever the extension
// says.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, NotABookCase,
    testing::Values(
        NotABook{"картинка.txt", [] { return Picture("PNG"); }, "картинка PNG"},
        NotABook{"фото.txt", [] { return Picture("JPEG"); }, "картинка JPEG"},
        NotABook{"анимация.fb2", [] { return QByteArray("GIF89a\x10\x00\x08\x00", 10) + QByteArray(50, 'x'); },
                 "картинка GIF"},
        NotABook{"Документ.txt", [] { return QByteArray("%PDF-1.7\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\n"); },
                 "документ PDF"},
        NotABook{"Скан.txt", [] { return QByteArray("AT&TFORM\x00\x00\x10\x00DJVUINFO", 20); }, "документ DjVu"},
        NotABook{"Книга.txt", [] { return Mobi(); }, "книга MOBI/AZW"},
        NotABook{"program.txt",
                 [] {
                     // The literal is split after \x7F because E is a hex digit too, and the
                     // escape would otherwise swallow it.
                     return QByteArray(
                                "\x7F"
                                "ELF\x02\x01\x01",
                                7) +
                            QByteArray(100, '\0');
                 },
                 "исполняемый файл (программа)"},
        NotABook{"setup.txt", [] { return WindowsProgram(); }, "исполняемый файл (программа)"},
        NotABook{"Отчёт.txt",
                 [] {
                     // DOCX, ODT and the archive of photos are all ZIP files and differ only in
                     // their entries, yet each must get its own message.
                     return zip_bytes::Archive({zip_bytes::StoredEntry("[Content_Types].xml", "<Types/>"),
                                                zip_bytes::StoredEntry("word/document.xml", "<w:document/>")});
                 },
                 "документ Word (DOCX)"},
        NotABook{"Письмо.fb2.zip",
                 [] {
                     // OpenDocument names its type in a mimetype entry that comes first and
                     // uncompressed, hence the stored entry at the front.
                     return zip_bytes::Archive(
                         {zip_bytes::StoredEntry("mimetype", "application/vnd.oasis.opendocument.text"),
                          zip_bytes::StoredEntry("content.xml", "<office:document-content/>")});
                 },
                 "документ OpenDocument (ODT)"},
        NotABook{"фотографии.zip",
                 [] { return zip_bytes::Archive({zip_bytes::StoredEntry("photo.jpg", Picture("JPEG"))}); },
                 "архив ZIP, в котором нет книги FB2 или EPUB"},
        NotABook{"данные.txt", [] { return ControlCharacters(); }, "двоичный файл, а не текст"}));

// Writes each UTF-16 code unit as two bytes and adds no byte-order mark. П (U+041F) becomes 1F 04
// in little-endian order and 04 1F in big-endian; a surrogate pair simply passes as two units.
QByteArray Utf16(const QString& text, bool littleEndian) {
    QByteArray bytes;
    for (const QChar c : text) {
        const char high = static_cast<char>(c.unicode() >> 8);
        const char low = static_cast<char>(c.unicode() & 0xFF);
        bytes.append(littleEndian ? low : high).append(littleEndian ? high : low);
    }
    return bytes;
}

struct OpensCase {
    const char* name;
    QByteArray (*bytes)();
    // The whole book as the viewer must show it, so a surplus empty line fails the case as well.
    std::vector<std::string> lines;
};

void PrintTo(const OpensCase& c, std::ostream* out) { *out << c.name; }

class OpensCaseTest : public NotABookTest, public testing::WithParamInterface<OpensCase> {};

TEST_P(OpensCaseTest, OpensAsTheBookItIs) {
    const std::string path = ChooseThroughTheDialog(GetParam().name, GetParam().bytes());
    // The streamed text is evaluated only when the check fails, so messages_[0] is never read from
    // an empty list.
    EXPECT_TRUE(messages_.empty()) << messages_[0].text.toStdString();
    EXPECT_EQ(State().CurrentBook.FileName, path);
    std::vector<std::string> lines;
    for (int i = 0; i < App->Viewer->LineCount(); ++i) lines.push_back(App->Viewer->LineText(i).toStdString());
    EXPECT_EQ(lines, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Books, OpensCaseTest,
    testing::Values(
        OpensCase{"Повесть UTF-16LE.txt",
                  [] { return Utf16(QStringLiteral("Первая строка, «с кавычками» — и тире.\r\nВторая"), true); },
                  {"Первая строка, «с кавычками» — и тире.", "Вторая"}},
        OpensCase{"Story UTF-16BE.txt",
                  [] { return Utf16(QStringLiteral("Plain Latin text\nline two"), false); },
                  {"Plain Latin text", "line two"}},
        OpensCase{"Книга UTF-16LE.fb2",
                  [] {
                      // With neither a mark nor an XML declaration, the encoding shows only in the
                      // byte pattern, such as 3C 00 for the opening bracket.
                      return Utf16(
                          QStringLiteral("<FictionBook><body><p>Книга без объявления</p></body></FictionBook>"), true);
                  },
                  {"Книга без объявления"}},
        OpensCase{"Повесть.epub",
                  [] {
                      using namespace epub_bytes;
                      // The last list puts a before b, against both the manifest and the archive
                      // order, and the expected lines follow that list. They begin with author and
                      // title, and &nbsp; must arrive as U+00A0, not as a plain blank.
                      return Book({Mimetype(), Container(),
                                   zip_bytes::StoredEntry(
                                       "OEBPS/content.opf",
                                       Package("Повесть", {"Автор"}, {{"b", "b.xhtml"}, {"a", "a.xhtml"}}, {"a", "b"})),
                                   zip_bytes::StoredEntry("OEBPS/b.xhtml", Chapter("<p>Вторая&nbsp;глава</p>")),
                                   zip_bytes::StoredEntry("OEBPS/a.xhtml", Chapter("<h1>Первая</h1><p>Текст</p>"))});
                  },
                  {"Автор", "Повесть", "Первая", "Текст", "Вторая\u00A0глава"}}));

}  // namespace
