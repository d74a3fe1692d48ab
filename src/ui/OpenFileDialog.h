#pragma once
// An open-file dialog as the commands use it: a filter, an initial folder set before each
// use, whether the chosen file must exist, and the chosen file name. Tests answer it
// through SetAnswerer instead of showing a real dialog.

#include <QString>

#include "ui/AnsweredDialog.h"

class QWidget;

class OpenFileDialog : public AnsweredDialog<OpenFileDialog, QString> {
public:
    OpenFileDialog(QWidget* owner, QString filter, bool fileMustExist);

    QString Filter;      // "Текст (*.txt)|*.txt|..." as the command table gives it
    bool FileMustExist;  // else only the folder must exist
    QString InitialDir;
    // The filter shown, counted from 1; the one last chosen stays for the next use.
    int FilterIndex = 1;
    QString FileName;  // the chosen file after a confirmed Execute

    // Shows the dialog modally; true when the user confirmed a file. When the file need not
    // exist, a path whose folder does not exist is refused with a message and the dialog
    // is shown again (the answerer asked again).
    bool Execute();

private:
    QWidget* owner_;
};
