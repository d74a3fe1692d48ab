// mervix, the companion editor: opens the file named by its first argument.
#include <QApplication>
#include <QFile>
#include <QString>

#include "EditorWindow.h"
#include "text/RussianTranslation.h"

int main(int argc, char** argv) {
    // Taken before QApplication, which would swallow a file name that looks like one of
    // its own options ("-reverse", "-style").
    const QString path = argc > 1 ? QFile::decodeName(argv[1]) : QString();
    QApplication application(argc, argv);
    InstallRussianTranslation(application);  // the standard buttons and file dialogs in Russian
    EditorWindow window;
    if (!path.isEmpty()) window.OpenFile(path);
    window.show();
    return application.exec();
}
