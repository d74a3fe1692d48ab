#pragma once
// The toolkit's own texts (file dialogs, colour dialog, standard buttons) in Russian, so
// that every window of the program speaks the same language.

class QCoreApplication;

// Makes Russian the default locale and loads Qt's Russian translation when it is installed.
void InstallRussianTranslation(QCoreApplication& application);
