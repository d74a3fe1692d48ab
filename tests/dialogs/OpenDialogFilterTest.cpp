// The real open dialog of «Новая книга», shown and answered as a user does: the first use
// starts with «Текст (*.txt)», and the filter chosen stays for the next use in the run.

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFileDialog>
#include <QTimer>

#include "DialogTestFixture.h"
#include "logic/ReaderState.h"
#include "ui/OpenFileDialog.h"

namespace dialog_test {
namespace {

constexpr char kTextFilter[] = "Текст (*.txt)";
constexpr char kEpubFilter[] = "Книга EPUB (*.epub)";

class OpenDialogFilterTest : public DialogTest {
protected:
    static QDialogButtonBox* ButtonBoxOf(QFileDialog& dialog) {
        auto* box = dialog.findChild<QDialogButtonBox*>();
        EXPECT_NE(box, nullptr);
        return box;
    }

    // «Новая книга» with its dialog answered, once it shows, by answer; the filter it showed with.
    QString ChooseWith(const std::function<void(QFileDialog&)>& answer) {
        QString shownFilter;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "no open dialog";
                return;
            }
            shownFilter = dialog->selectedNameFilter();
            answer(*dialog);
        });
        App->OpenTextFile->trigger();
        return shownFilter;
    }
};

TEST_F(OpenDialogFilterTest, TheFilterChosenStaysForTheNextUse) {
    const std::string book = WriteNumberedBook("Повесть.epub", 3);
    EXPECT_EQ(ChooseWith([&](QFileDialog& dialog) {
                  dialog.selectNameFilter(kEpubFilter);
                  dialog.selectFile(QString::fromStdString(book));
                  ButtonBoxOf(dialog)->button(QDialogButtonBox::Open)->click();
              }),
              kTextFilter);
    EXPECT_EQ(State().CurrentBook.FileName, book);
    EXPECT_EQ(ChooseWith([](QFileDialog& dialog) { ButtonBoxOf(dialog)->button(QDialogButtonBox::Cancel)->click(); }),
              kEpubFilter);
    EXPECT_EQ(State().CurrentBook.FileName, book);
}

}  // namespace
}  // namespace dialog_test
