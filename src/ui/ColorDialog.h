#pragma once
// The colour dialog ColorDlg. Each use starts from the colour set before it; a confirmed
// Execute leaves the chosen one there. Tests answer it through SetAnswerer.

#include <QColor>
#include <functional>
#include <optional>

class QWidget;

class ColorDialog {
public:
    explicit ColorDialog(QWidget* owner);

    QColor Color;

    // Shows the dialog modally; true when the user confirmed a colour.
    bool Execute();

    using Answerer = std::function<std::optional<QColor>(const ColorDialog& dialog)>;
    static void SetAnswerer(Answerer answerer);

private:
    QWidget* owner_;
};
