#pragma once
// The options dialog TOpt, the program's Opt: the About page and the page of interface
// options, whose check boxes act on the main window at once. The boxes and the edit hold
// the options from the dialog's creation; the pages around them are built when it is first
// shown, since start-up does not show them.

#include <QDialog>
#include <QString>

#include "logic/settings/SettingsStore.h"

class Program;
class QCheckBox;
class QLineEdit;
class QTabWidget;

class TOpt : public QDialog, public OptionBoxes {
    Q_OBJECT
public:
    explicit TOpt(Program& program);

    QTabWidget* PageControl1 = nullptr;  // built at the first showing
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

    // OptionBoxes: the five options as the boxes hold them.
    InterfaceOptions Options() const override;
    void SetOptions(const InterfaceOptions& options) override;

    void setVisible(bool visible) override;

private:
    void BuildPages();

    Program& program_;
    const QString webSiteAddress_;  // read at the dialog's creation, shown on the About page
};
