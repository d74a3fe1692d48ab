#pragma once
// Widgets that show no tooltip: a tool button takes its command's caption as its tooltip
// when the command carries no hint text of its own, and the commands here carry none.

class QWidget;

// From now on the widget's tooltip text stays empty, whatever sets it, so none is shown.
void ShowNoToolTip(QWidget& widget);
