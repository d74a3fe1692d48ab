#pragma once
// The application title: the text that names the running program on the task bar, kept as
// the main window's icon text (set before the window exists, it is applied when App is
// created).

#include <QString>

void SetApplicationTitle(const QString& title);
QString ApplicationTitle();
