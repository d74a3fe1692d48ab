#pragma once
// A benchmark's own home folder: HOME and the XDG folders point into a temporary folder
// while it lives, and the windows use the offscreen platform unless another is set.

#include <QString>
#include <QTemporaryDir>
#include <cstdlib>

class BenchHome {
public:
    BenchHome() {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        setenv("HOME", folder_.path().toLocal8Bit().constData(), 1);
        setenv("XDG_CONFIG_HOME", (folder_.path() + "/.config").toLocal8Bit().constData(), 1);
        setenv("XDG_DATA_HOME", (folder_.path() + "/.local/share").toLocal8Bit().constData(), 1);
    }

    QString Path() const { return folder_.path(); }

private:
    QTemporaryDir folder_;
};
