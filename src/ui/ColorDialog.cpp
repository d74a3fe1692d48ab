#include "ui/ColorDialog.h"

#include <QColorDialog>

namespace {
ColorDialog::Answerer& TheAnswerer() {
    static ColorDialog::Answerer answerer;
    return answerer;
}
}  // namespace

ColorDialog::ColorDialog(QWidget* owner) : owner_(owner) {}

void ColorDialog::SetAnswerer(Answerer answerer) { TheAnswerer() = std::move(answerer); }

bool ColorDialog::Execute() {
    std::optional<QColor> chosen;
    if (TheAnswerer()) {
        chosen = TheAnswerer()(*this);
    } else {
        QColorDialog dialog(Color, owner_);
        dialog.setWindowTitle(QStringLiteral("Цвет"));
        if (dialog.exec() == QDialog::Accepted) chosen = dialog.selectedColor();
    }
    if (!chosen || !chosen->isValid()) return false;
    Color = *chosen;
    return true;
}
