#pragma once
// The colour dialog ColorDlg. Each use starts from the colour set before it; a confirmed
// Execute leaves the chosen one there. Tests answer it through SetAnswerer.

#include <QColor>

#include "ui/AnsweredDialog.h"

class QWidget;

class ColorDialog : public AnsweredDialog<ColorDialog, QColor> {
public:
    explicit ColorDialog(QWidget* owner);

    QColor Color;

    // Shows the dialog modally; true when the user confirmed a colour.
    bool Execute();

private:
    QWidget* owner_;
};
