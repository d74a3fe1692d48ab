/*
 * Asks for a colour, starting from Color, and overwrites it only on a confirmed choice.
 */
#include "ui/ColorDialog.h"

#include <QColorDialog>

ColorDialog::ColorDialog(QWidget* owner) : owner_(owner) {}

bool ColorDialog::Execute() {
    const std::optional<QColor> chosen = Ask([this]() -> std::optional<QColor> {
        QColorDialog dialog(Color, owner_);
        dialog.setWindowTitle(QStringLiteral("Цвет"));
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.selectedColor();
    });
    // An answer may be present yet hold an invalid colour.
    if (!chosen || !chosen->isValid()) return false;
    Color = *chosen;
    return true;
}
