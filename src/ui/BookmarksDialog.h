#pragma once
// The bookmarks dialog TManageBRMK and its one instance ManageBRMK.

#include <QDialog>

class TManageBRMK : public QDialog {
    Q_OBJECT
public:
    explicit TManageBRMK(QWidget* parent = nullptr);
};

extern TManageBRMK* ManageBRMK;
