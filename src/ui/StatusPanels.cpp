#include "ui/StatusPanels.h"

#include <QLabel>

namespace {
constexpr int kHeight = 19;
constexpr int kFixedPanelWidths[] = {40, 120};  // the last panel takes the rest
}  // namespace

StatusPanels::StatusPanels(QWidget* parent) : QStatusBar(parent) {
    setMinimumHeight(kHeight);
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(this);
        panels_[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
        panels_[i]->setMinimumWidth(0);
        panels_[i]->setTextFormat(Qt::PlainText);  // a path is shown as it is, never as markup
        if (i < 2) {
            panels_[i]->setFixedWidth(kFixedPanelWidths[i]);
            addWidget(panels_[i]);
        } else {
            // Ignored width: a long database path never widens the window.
            panels_[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            addWidget(panels_[i], 1);
        }
    }
}

void StatusPanels::SetPanelText(int index, const QString& text) { panels_[index]->setText(text); }

QString StatusPanels::PanelText(int index) const { return panels_[index]->text(); }
