#pragma once
// The book shelf TBookSh and its one instance BookSh: every book that has a bookmark in
// the database in use, by its full path, refilled at every showing; the chosen one is
// opened, and so resumed at its first bookmark.

#include <QDialog>

#include "ui/DialogParts.h"

class QPushButton;

class TBookSh : public QDialog {
    Q_OBJECT
public:
    explicit TBookSh(QWidget* parent = nullptr);

    ListBox* BooksAre = nullptr;
    QPushButton* YesLoad = nullptr;
    QPushButton* NoPlease = nullptr;

    // Event handlers.
    void FormShow();
    void YesLoadClick();
    void NoPleaseClick();

protected:
    void showEvent(QShowEvent* event) override;
};

extern TBookSh* BookSh;
