#pragma once
// The modeless find dialog FindDlg: the search text, the direction (down at first), the
// match-case and whole-word boxes shown but unavailable, "find next" and cancel. It keeps
// its text and direction between uses.

#include <QDialog>

class QLineEdit;
class QRadioButton;

class FindDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindDialog(QWidget* parent = nullptr);

    QString FindText() const;
    void SetFindText(const QString& text);
    bool SearchDown() const;
    void SetSearchDown(bool down);

    // Shows the dialog without waiting for it.
    void Execute();
    void CloseDialog();

signals:
    // The find-next button was pressed.
    void Find();

private:
    QLineEdit* textEdit_ = nullptr;
    QRadioButton* upButton_ = nullptr;
    QRadioButton* downButton_ = nullptr;
};
