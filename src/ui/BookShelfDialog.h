#pragma once
// The book shelf TBookSh and its one instance BookSh.

#include <QDialog>

class TBookSh : public QDialog {
    Q_OBJECT
public:
    explicit TBookSh(QWidget* parent = nullptr);
};

extern TBookSh* BookSh;
