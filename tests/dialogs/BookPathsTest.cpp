// Book paths on their whole road through the database and back, by the real commands: the
// book chosen with F2, a bookmark made with «Закладки» → «Создать», the book listed on the
// shelf and opened from it with «Открыть книгу», resumed at its first bookmark. Long
// Cyrillic paths, characters that Windows-1251 has no place for, a file named in
// Windows-1251 bytes and records written by other copies of the program.

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <optional>

#include "DialogTestFixture.h"
#include "logic/reading/Navigation.h"
#include "ui/DialogParts.h"
#include "ui/OpenFileDialog.h"

namespace dialog_test {
namespace {

int Characters(const std::string& text) { return static_cast<int>(QString::fromStdString(text).size()); }

std::string Windows1251(const std::string& text) { return SystemWindows1251(text).value(); }

// A book of the lines "Строка 0" .. "Строка 99" at path, in folders that are made for it.
void WriteBookAt(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::string text;
    for (const std::string& line : NumberedLines(100)) text += line + "\n";
    WriteFileText(path, text);
}

struct Row {
    const char* what;
    std::string book;                   // the file of the book, made for the row; empty: none
    std::vector<Bytes> records;         // in the database before the row
    bool chosenWithF2;                  // else the road starts on the shelf
    std::string kept;                   // what the open book keeps of its path
    int32_t resumeLine;                 // where it opens first
    Bytes written;                      // the record that «Создать» adds at line 12
    QString shown;                      // the shelf's one item
    std::optional<std::string> opened;  // the bytes the shelf opens; none: their opening fails
    int32_t resumeFromShelf;
};

// A book chosen with F2 into an empty database, whose name is stored as these bytes: it
// opens at its top, is listed as its path and opens from the shelf at the bookmark at 12.
Row ChosenWithF2(const char* what, const std::string& path, const std::string& stored) {
    return {what, path, {}, true, path, 0, RecordByHand(stored, 1, 12), QString::fromStdString(path), path, 12};
}

class BookPathsTest : public DialogTest {
protected:
    BookPathsTest() {
        OpenFileDialog::SetAnswerer([this](const OpenFileDialog&) { return QString::fromStdString(chosen_); });
    }
    ~BookPathsTest() override { OpenFileDialog::SetAnswerer({}); }

    // A path below the home folder of exactly this many characters: as many of a library's
    // folders as leave room, and the file of one volume, its name drawn out as far as needed
    // (no name takes more than the 255 bytes that a file system allows).
    std::string CyrillicPath(int characters) const {
        const std::string fileName = "Война и мир. Том первый";
        std::string path = home_.Path();
        for (const char* folder : {"Библиотека русской классики", "Толстой Лев Николаевич",
                                   "Собрание сочинений в двадцати двух томах", "Том четвёртый"}) {
            const std::string longer = path + "/" + folder;
            if (Characters(longer + "/" + fileName + ".txt") <= characters) path = longer;
        }
        std::string name = fileName;
        const QString more = QString::fromUtf8(", с примечаниями и вариантами текста");
        for (int i = 0; Characters(path + "/" + name + ".txt") < characters; i = (i + 1) % more.size())
            name += more.mid(i, 1).toStdString();
        return path + "/" + name + ".txt";
    }

    void ChooseWithF2(const std::string& path) {
        chosen_ = path;
        App->OpenTextFile->trigger();
    }

    void CreateBookmarkAt(int32_t line) {
        ScrollViewerTo(*App, line);
        InDialog(App->Bookmarks, [this] { ManageBRMK->NewBMK->click(); });
    }

    // The shelf's items, and «Открыть книгу» on the first one.
    QStringList OpenFromTheShelf() {
        QStringList items;
        InDialog(App->AllMyBooks, [&] {
            items = ItemTexts(*BookSh->BooksAre);
            BookSh->BooksAre->setCurrentRow(0);
            BookSh->YesLoad->click();
        });
        return items;
    }

    void ExpectOpenAt(int32_t line) {
        EXPECT_EQ(App->ScView->Position(), line);
        EXPECT_EQ(TopLineText(), "Строка " + std::to_string(line));
    }

    std::string chosen_;
};

TEST_F(BookPathsTest, EveryPathGoesTheWholeRoadThroughTheDatabase) {
    const std::string cyrillic145 = CyrillicPath(145);
    const std::string cyrillic222 = CyrillicPath(222);
    const std::string cyrillic230 = CyrillicPath(230);
    const std::string cut230 = QString::fromStdString(cyrillic230).left(222).toStdString();
    ASSERT_EQ(Characters(cyrillic145), 145);
    ASSERT_EQ(Characters(cyrillic222), 222);
    ASSERT_EQ(Characters(cyrillic230), 230);
    const std::string latin = home_.File("Книги/Café de Flore.txt");
    const std::string greek = home_.File("Книги/Ομηρος, Илиада.txt");
    const std::string cjk = home_.File("Книги/紅樓夢, Сон в красном тереме.txt");
    // "Сказка.txt" named in Windows-1251 bytes, beside a file of the same name in UTF-8.
    const std::string notUtf8 = home_.File("\xD1\xEA\xE0\xE7\xEA\xE0.txt");
    const std::string utf8Twin = home_.File("Сказка.txt");
    const std::string earlier = home_.File("Книги/Сказка о рыбаке и рыбке.txt");
    const std::string windowsPath = "C:\\Книги\\Сказка.txt";

    const std::string ascii = home_.File("books/tale.txt");
    // clang-format off
    const Row rows[] = {
        ChosenWithF2("an ASCII path", ascii, ascii),
        ChosenWithF2("145 Cyrillic characters", cyrillic145, Windows1251(cyrillic145)),
        ChosenWithF2("222 Cyrillic characters, stored whole", cyrillic222, Windows1251(cyrillic222)),
        {"230 Cyrillic characters, cut to 222", cyrillic230, {}, true, cut230, 0,
            RecordByHand(Windows1251(cut230), 1, 12), QString::fromStdString(cut230), std::nullopt, 0},
        ChosenWithF2("a Latin é, stored as UTF-8", latin, latin),
        ChosenWithF2("a Greek letter, stored as UTF-8", greek, greek),
        ChosenWithF2("a CJK character, stored as UTF-8", cjk, cjk),
        {"a file named in Windows-1251 bytes", notUtf8, {RecordByHand(notUtf8, 1, 7)}, false, notUtf8, 0,
            RecordByHand(notUtf8, 1, 12), QString::fromStdString(utf8Twin), notUtf8, 7},
        {"a record of this book in UTF-8, as the earlier version wrote it", earlier, {RecordByHand(earlier, 1, 7)},
            true, earlier, 7, RecordByHand(Windows1251(earlier), 1, 12), QString::fromStdString(earlier), earlier, 7},
        {"a record in Windows-1251 of a Windows path", "", {RecordByHand(Windows1251(windowsPath), 1, 3)}, false,
            "", 0, {}, QString::fromStdString(windowsPath), std::nullopt, 0},
    };
    // clang-format on
    WriteFileText(utf8Twin, "Не та книга\n");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        messages_.clear();
        if (!row.book.empty()) WriteBookAt(row.book);
        Bytes database = DatabaseBytes({});
        for (const Bytes& record : row.records) Append(database, record);
        WriteFileBytes(databasePath_, database);

        if (row.chosenWithF2) {
            ChooseWithF2(row.book);
            EXPECT_EQ(State().CurrentBook.FileName, row.kept);
            ExpectOpenAt(row.resumeLine);
            CreateBookmarkAt(12);
            Append(database, row.written);
            EXPECT_EQ(DatabaseOnDisk(), database);
            // Opened again at its full path, the book finds its bookmarks.
            ChooseWithF2(row.book);
            ExpectOpenAt(row.resumeLine == 0 ? 12 : row.resumeLine);
        }

        EXPECT_EQ(OpenFromTheShelf(), QStringList{row.shown});
        if (row.opened) {
            EXPECT_TRUE(messages_.empty()) << messages_.front().text.toStdString();
            EXPECT_EQ(State().CurrentBook.FileName, *row.opened);
            ExpectOpenAt(row.resumeFromShelf);
            if (!row.chosenWithF2) {
                CreateBookmarkAt(12);
                Append(database, row.written);
                EXPECT_EQ(DatabaseOnDisk(), database);
            }
            // The bookmarks dialog shows the title as it reads and keeps the stored path.
            ManageBRMK->show();
            const QListWidgetItem* last = ManageBRMK->Currents->item(ManageBRMK->Currents->count() - 1);
            ASSERT_NE(last, nullptr);
            EXPECT_EQ(last->text(),
                      "Строка [12] в " + QString::fromStdString(Miscella::ExtractTitle(row.shown.toStdString())));
            EXPECT_EQ(ItemPath(*last), *row.opened);
            ManageBRMK->close();
        } else {
            ASSERT_EQ(messages_.size(), 1u);
            EXPECT_EQ(messages_[0].text, "Не удалось открыть файл «" + row.shown + "»: Нет такого файла или каталога");
            EXPECT_EQ(messages_[0].icon, MessageIcon::Error);
            EXPECT_EQ(DatabaseOnDisk(), database);
        }
    }
}

}  // namespace
}  // namespace dialog_test
