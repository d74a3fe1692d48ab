#include "ui/StatusPanels.h"

#include <QLabel>
#include <QPainter>
#include <QSizeGrip>
#include <algorithm>

namespace {
constexpr int kHeight = 19;
// The right edges of the first two panels; the last one takes the rest of the bar.
constexpr int kPanelRightEdges[] = {40, 160};
constexpr int kDividerWidth = 2;  // a dark line and a light one, from the left
constexpr int kTextIndent = 2;    // between a panel's divider (or left edge) and its text
}  // namespace

// The panels are laid out here, not by the status bar's own layout, which would put space
// before and between them.
StatusPanels::StatusPanels(QWidget* parent) : QStatusBar(parent) {
    setFixedHeight(kHeight);
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(this);
        panels_[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
        panels_[i]->setTextFormat(Qt::PlainText);  // a path is shown as it is, never as markup
        panels_[i]->setIndent(i == 0 ? kTextIndent : kDividerWidth + kTextIndent);
    }
    if (auto* grip = findChild<QSizeGrip*>()) grip->raise();
}

void StatusPanels::SetPanelText(int index, const QString& text) { panels_[index]->setText(text); }

QString StatusPanels::PanelText(int index) const { return panels_[index]->text(); }

// Panel i spans from the previous right edge to its own, its divider at its left; a long
// text is cut at the panel's edge and never widens the window.
void StatusPanels::resizeEvent(QResizeEvent* event) {
    QStatusBar::resizeEvent(event);
    int left = 0;
    for (int i = 0; i < 3; ++i) {
        const int right = i < 2 ? std::min(kPanelRightEdges[i], width()) : width();
        panels_[i]->setGeometry(left, 0, right - left, height());
        left = right;
    }
}

void StatusPanels::paintEvent(QPaintEvent* event) {
    QStatusBar::paintEvent(event);
    QPainter painter(this);
    for (int right : kPanelRightEdges) {
        if (right >= width()) break;
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(right, 2, right, height() - 3);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(right + 1, 2, right + 1, height() - 3);
    }
}
