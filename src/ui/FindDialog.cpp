/*
 * Builds the search window and keeps its state in the widgets themselves: the text field holds the
 * search text and the radio buttons the direction. Execute brings the window up and CloseDialog
 * only hides it, so both survive until the next use. The find button leads to Find, and FindText
 * and SearchDown give the current input.
 */
#include "ui/FindDialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

FindDialog::FindDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Найти"));
    // Being modeless, the window leaves the rest of the program usable while it is open.
    setModal(false);

    textEdit_ = new QLineEdit(this);
    auto* textLabel = new QLabel(QStringLiteral("&Что:"), this);
    textLabel->setBuddy(textEdit_);

    // The search is always by substring with letter case counting: both boxes are shown
    // unchecked and cannot be changed.
    auto* wholeWord = new QCheckBox(QStringLiteral("Только слово &целиком"), this);
    auto* matchCase = new QCheckBox(QStringLiteral("С учётом &регистра"), this);
    wholeWord->setEnabled(false);
    matchCase->setEnabled(false);

    auto* direction = new QGroupBox(QStringLiteral("Направление"), this);
    upButton_ = new QRadioButton(QStringLiteral("&Вверх"), direction);
    downButton_ = new QRadioButton(QStringLiteral("Вн&из"), direction);
    // Radio buttons with the same parent exclude each other, so one direction is checked from here
    // on.
    downButton_->setChecked(true);
    auto* directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(upButton_);
    directionLayout->addWidget(downButton_);

    auto* findNext = new QPushButton(QStringLiteral("&Найти далее"), this);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    // Enter in the text field presses this button.
    findNext->setDefault(true);
    connect(findNext, &QPushButton::clicked, this, &FindDialog::Find);
    connect(cancel, &QPushButton::clicked, this, &FindDialog::CloseDialog);

    auto* textRow = new QHBoxLayout;
    textRow->addWidget(textLabel);
    textRow->addWidget(textEdit_);
    auto* boxes = new QVBoxLayout;
    boxes->addWidget(wholeWord);
    boxes->addWidget(matchCase);
    auto* optionsRow = new QHBoxLayout;
    optionsRow->addLayout(boxes);
    optionsRow->addWidget(direction);
    auto* left = new QVBoxLayout;
    left->addLayout(textRow);
    left->addLayout(optionsRow);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(findNext);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(buttons);
}

QString FindDialog::FindText() const { return textEdit_->text(); }

void FindDialog::SetFindText(const QString& text) { textEdit_->setText(text); }

bool FindDialog::SearchDown() const { return downButton_->isChecked(); }

// Checks the wanted button rather than unchecking the other, because an exclusive group ignores
// the unchecking of its checked button.
void FindDialog::SetSearchDown(bool down) { (down ? downButton_ : upButton_)->setChecked(true); }

void FindDialog::Execute() {
    // A window that is already open may lie behind others, so it is also raised and activated.
    show();
    raise();
    activateWindow();
    textEdit_->setFocus();
}

void FindDialog::CloseDialog() { hide(); }
