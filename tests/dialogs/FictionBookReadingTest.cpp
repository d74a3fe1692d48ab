// A FictionBook book read through the real window: chosen with «Новая книга» under its
// third filter, searched for a word in emphasis, bookmarked and opened again at the
// bookmark; an archive that cannot be read is reported as every unreadable book is.

#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "DialogTestFixture.h"
#include "ui/FindDialog.h"
#include "ui/OpenFileDialog.h"

namespace dialog_test {
namespace {

constexpr char kEmphasisedLine[] = "Ефим Павлович читал медленно, по строчке в день, и никогда не спешил.";

class FictionBookReadingTest : public DialogTest {
protected:
    // The answerer stands in for the open dialog: while the command runs it notes the filter
    // string the dialog was given and returns answer_ as the chosen path.
    FictionBookReadingTest() {
        OpenFileDialog::SetAnswerer([this](const OpenFileDialog& dialog) -> std::optional<QString> {
            filter_ = dialog.Filter;
            return QString::fromStdString(answer_);
        });
    }
    // The answerer captures this and is set through a static call, so it is taken back before the
    // fixture goes.
    ~FictionBookReadingTest() override { OpenFileDialog::SetAnswerer({}); }

    // «Новая книга» choosing path, triggered as F2 and the toolbar trigger it.
    void ChooseBook(const std::string& path) {
        // Set before the trigger, because the answerer reads it while the command runs.
        answer_ = path;
        App->OpenTextFile->trigger();
    }

    std::string CopyOfFixture(const std::string& fixture, const std::string& name) {
        const std::string path = home_.Documents() + "/" + name;
        WriteFileBytes(path, ReadFileBytes(TestDataPath(fixture)));
        return path;
    }

    static QPushButton* ButtonOf(QWidget& dialog, const QString& text) {
        // Captions may carry a '&' that marks the shortcut letter; text() returns a copy, so
        // removing it leaves the button unchanged.
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text().remove('&') == text) return button;
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }

    std::string answer_;
    QString filter_;
};

TEST_F(FictionBookReadingTest, TheOpenDialogOffersFictionBooksThirdThenEpubThenAllBooks) {
    // filter_ is filled only when the dialog is answered, so a book has to be chosen before the
    // comparison.
    ChooseBook(WriteNumberedBook("книга.txt", 3));
    EXPECT_EQ(filter_,
              QStringLiteral("Текст (*.txt)|*.txt|Текст с форматированием (*.rtf)|*.rtf|"
                             "Книга FB2 (*.fb2 *.fb2.zip)|*.fb2;*.fb2.zip|Книга EPUB (*.epub)|*.epub|"
                             "Все книги (*.txt *.rtf *.fb2 *.fb2.zip *.epub)|*.txt;*.rtf;*.fb2;*.fb2.zip;*.epub"));
}

TEST_F(FictionBookReadingTest, SearchFindsAWordInEmphasisAndTheBookmarkBringsTheBookBackThere) {
    const std::string book = CopyOfFixture("every-element.fb2.zip", "Старый дом.fb2.zip");
    ChooseBook(book);
    ASSERT_TRUE(messages_.empty());
    EXPECT_EQ(TopLineText(), "Ефим Павлович Строкин, Аня");
    EXPECT_EQ(PanelText(1), "Строк: 33");

    App->FindWords->trigger();
    App->FindDlg->SetFindText(QStringLiteral("медленно"));
    ButtonOf(*App->FindDlg, QStringLiteral("Найти далее"))->click();
    EXPECT_EQ(TopLineText(), kEmphasisedLine);
    const int found = App->ScView->Position();
    EXPECT_EQ(found, 10);
    ButtonOf(*App->FindDlg, QStringLiteral("Отмена"))->click();

    // The bookmarks dialog is modal: its buttons are pressed while it is shown.
    QTimer::singleShot(0, [this] {
        ManageBRMK->NewBMK->click();
        ManageBRMK->CloseMe->click();
    });
    // The timer above has to be queued first: this call returns only once the dialog has been
    // closed.
    App->Bookmarks->trigger();
    EXPECT_FALSE(ManageBRMK->isVisible());
    const std::vector<uint8_t> database = DatabaseOnDisk();
    const std::vector<uint8_t> record = WrittenRecord(book, 1, found);
    // With one bookmark the file is a header and one record. Checking the size first keeps the
    // step back from end() within the bytes; the header itself is not compared.
    ASSERT_EQ(database.size(), EmptyHeaderBytes().size() + record.size());
    EXPECT_EQ(std::vector<uint8_t>(database.end() - static_cast<std::ptrdiff_t>(record.size()), database.end()),
              record);

    ChooseBook(WriteNumberedBook("другая.txt", 5));
    EXPECT_EQ(TopLineText(), "Строка 0");
    ChooseBook(book);
    EXPECT_EQ(State().CurrentBook.Line, found);
    EXPECT_EQ(TopLineText(), kEmphasisedLine);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(FictionBookReadingTest, AnArchiveOfTwoBooksIsRefusedAndTheShownBookStays) {
    ChooseBook(WriteNumberedBook("книга.txt", 3));
    const std::string archive = CopyOfFixture("two-books.zip", "Два тома.zip");
    // The answerer hands over the path without applying a filter, so a plain .zip name reaches the
    // reader.
    ChooseBook(archive);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text,
              QStringLiteral("Не удалось прочитать файл «%1»: В архиве несколько книг FB2, а открыть "
                             "можно только одну")
                  .arg(QString::fromStdString(archive)));
    EXPECT_EQ(messages_[0].icon, MessageIcon::Error);
    // Both the session's current book and the text in view must still be those of the first book.
    EXPECT_EQ(State().CurrentBook.FileName, home_.File("книга.txt"));
    EXPECT_EQ(TopLineText(), "Строка 0");
}

}  // namespace
}  // namespace dialog_test
