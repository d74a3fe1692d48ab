#pragma once
// The options dialog TOpt and its one instance Opt: the About page and the page of
// interface options, whose check boxes act on the main window at once.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QTabWidget;

class TOpt : public QDialog {
    Q_OBJECT
public:
    explicit TOpt(QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    QCheckBox* ShowCapts = nullptr;
    QCheckBox* HideSBar = nullptr;
    QCheckBox* HideStat = nullptr;
    QCheckBox* HideMenuBar = nullptr;
    QLineEdit* HowLines = nullptr;

    // Run whenever a box's state changes, by the user or by the program.
    void ShowCaptsClick();
    void HideSBarClick();
    void HideStatClick();
    void HideMenuBarClick();

    void FormClose();
    void ReAssocClick();
    void ReadMeClick();
    void ToCiteClick();
};

extern TOpt* Opt;
