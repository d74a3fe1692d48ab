#include "ui/BookShelfDialog.h"

#include "ui/MainWindow.h"

TBookSh* BookSh = nullptr;

TBookSh::TBookSh(QWidget* parent) : QDialog(parent) {}

void TApp::AllMyBooksExecute() { BookSh->exec(); }
