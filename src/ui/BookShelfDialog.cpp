/*
 * Lists books by file name and opens the chosen one by the path stored with its row. The controls
 * are built once, at the first showing, while the list is filled anew from the program's state at
 * each showing the program asks for. A double click and the open button lead to the same handler.
 */
#include "ui/BookShelfDialog.h"

#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <string>

#include "logic/bookmarks/BookmarkOperations.h"
#include "logic/reading/BookOpening.h"
#include "text/PathText.h"
#include "ui/CommandBoundary.h"
#include "ui/DialogParts.h"
#include "ui/MainWindow.h"
#include "ui/Program.h"

namespace {
constexpr int kButtonTop = 180;
constexpr int kButtonWidth = 146;
constexpr int kButtonHeight = 31;
}  // namespace

TBookSh::TBookSh(Program& program) : QDialog(program.App), program_(program) {
    SetUpFixedDialog(*this, Qt::Dialog, QString::fromUtf8("Книги, которые открывались ранее :"), 571, 215);
}

void TBookSh::setVisible(bool visible) {
    // The controls must exist before QDialog::setVisible, which delivers the show event whose
    // handler fills the list.
    if (visible && !BooksAre) CreateControls();
    QDialog::setVisible(visible);
}

void TBookSh::CreateControls() {
    BooksAre = MakeSingleSelectionList(this, QRect(0, 0, 571, 171));
    YesLoad = MakeButton(this, QString::fromUtf8("Открыть книгу"), QRect(5, kButtonTop, kButtonWidth, kButtonHeight));
    NoPlease = MakeButton(this, QString::fromUtf8("Отмена"), QRect(160, kButtonTop, kButtonWidth, kButtonHeight));

    SetTabChain({BooksAre, YesLoad, NoPlease});

    // "Открыть книгу" is usable only while a book is selected.
    connect(BooksAre, &QListWidget::itemSelectionChanged, this,
            [this] { YesLoad->setEnabled(SelectedRow(*BooksAre) >= 0); });
    connect(BooksAre, &ListBox::DoubleClicked, this, Guarded(this, &TBookSh::YesLoadClick));
    connect(YesLoad, &QPushButton::clicked, this, Guarded(this, &TBookSh::YesLoadClick));
    connect(NoPlease, &QPushButton::clicked, this, Guarded(this, &TBookSh::NoPleaseClick));
    YesLoad->setEnabled(false);
}

void TBookSh::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window is restored;
    // refilling the list then would lose the user's selection.
    if (!event->spontaneous()) RunHandler([this] { FormShow(); });
}

void TBookSh::FormShow() {
    CentreOnScreen(*this);
    BooksAre->clear();
    ListBooks(program_.State, [this](const std::string& fileName, const std::string& path) {
        AddListItem(*BooksAre, PathText(fileName), path);
    });
    ForgetSelection(*BooksAre);
    YesLoad->setEnabled(false);
}

void TBookSh::YesLoadClick() {
    const int selected = SelectedRow(*BooksAre);
    // The selection is read first and the dialog closed before the book opens. The rows stay until
    // the next FormShow clears them, so the path can still be taken from the item.
    close();
    if (selected < 0) return;
    OpenBook(program_.State, *program_.App, ItemPath(*BooksAre->item(selected)));
}

void TBookSh::NoPleaseClick() { close(); }
