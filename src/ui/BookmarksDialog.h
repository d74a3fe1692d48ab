#pragma once
// The bookmarks dialog TManageBRMK, the program's ManageBRMK: the bookmarks of the
// open book, read afresh from the database in use after every change, a preview of the
// lines behind the selected one, and the jump to it. The dialog keeps no bookmark data of
// its own: each button writes through the record operations at once. Its controls are
// built when it is first shown.

#include <QDialog>
#include <cstdint>

#include "ui/DialogParts.h"

class Program;
class QPlainTextEdit;
class QPushButton;

class TManageBRMK : public QDialog {
    Q_OBJECT
public:
    explicit TManageBRMK(Program& program);

    void setVisible(bool visible) override;

    // Built at the first showing.
    ListBox* Currents = nullptr;
    QPushButton* DelBMK = nullptr;
    QPushButton* NewBMK = nullptr;
    QPushButton* GoToBMK = nullptr;
    QPushButton* SaveAs = nullptr;
    QPushButton* CloseMe = nullptr;
    QPlainTextEdit* Previewer = nullptr;

    // Refills Currents with the open book's bookmarks; no item is selected afterwards.
    void RefreshBookmarkList();
    // The line number written in item index of Currents; throws std::out_of_range for an
    // index that names no item.
    int32_t ParseBookmarkLine(int index) const;
    // Shows HowLines lines of the viewer from line on, at most 1000.
    void FillPreview(int32_t line);

    // Event handlers.
    void FormShow();
    void CurrentsClick();
    void GoToBMKClick();
    void NewBMKClick();
    void DelBMKClick();
    void SaveAsClick();
    void CloseMeClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    // The buttons that act on the selected item are usable only while one is selected.
    void UpdateSelectionButtons();
    void CurrentsSelectionChanged();
    // Deletes (inUse 0) or replaces (1) the selected bookmark and refills the list.
    void RewriteSelectedBookmark(uint8_t inUse);

    Program& program_;
};
