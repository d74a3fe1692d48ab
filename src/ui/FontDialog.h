#pragma once
// The font dialog FontDlg: face, style, size, underline, strike-out and colour. Each use
// starts from the font and colour set before it; a confirmed Execute leaves the chosen ones
// there. Tests answer it through SetAnswerer instead of showing a real dialog.

#include <QColor>
#include <QFont>

#include "logic/ReaderWindow.h"
#include "ui/AnsweredDialog.h"

class QWidget;

class FontDialog : public AnsweredDialog<FontDialog, FontChoice> {
public:
    explicit FontDialog(QWidget* owner);

    QFont Font;
    QColor Color;

    // Shows the dialog modally; true when the user confirmed a font.
    bool Execute();

private:
    QWidget* owner_;
};
