#pragma once
// The book shelf TBookSh, the program's BookSh: every book that has a bookmark in
// the database in use, by its full path, refilled at every showing; the chosen one is
// opened, and so resumed at its first bookmark. Its controls are built when it is first
// shown.

#include <QDialog>

#include "ui/DialogParts.h"

class Program;
class QPushButton;

class TBookSh : public QDialog {
    Q_OBJECT
public:
    explicit TBookSh(Program& program);

    void setVisible(bool visible) override;

    // Built at the first showing.
    ListBox* BooksAre = nullptr;
    QPushButton* YesLoad = nullptr;
    QPushButton* NoPlease = nullptr;

    // Event handlers.
    void FormShow();
    void YesLoadClick();
    void NoPleaseClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();

    Program& program_;
};
