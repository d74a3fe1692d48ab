#include "ui/BookmarksDialog.h"

#include "ui/MainWindow.h"

TManageBRMK* ManageBRMK = nullptr;

TManageBRMK::TManageBRMK(QWidget* parent) : QDialog(parent) {}

void TApp::BookmarksExecute() { ManageBRMK->exec(); }
