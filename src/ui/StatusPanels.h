#pragma once
// The status bar Stat: three panels side by side, 40 and 120 pixels wide, the last one
// reaching the right end of the bar; a sunken line divides each panel from the next.

#include <QStatusBar>

class QLabel;

class StatusPanels : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusPanels(QWidget* parent = nullptr);

    void SetPanelText(int index, const QString& text);
    QString PanelText(int index) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* panels_[3] = {};
};
