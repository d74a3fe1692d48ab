#include "settings/OutsidePrograms.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStringList>
#include <QUrl>

#include "core/Miscella.h"
#include "database/DatabaseState.h"
#include "settings/SettingsStore.h"
#include "ui/MainWindow.h"
#include "ui/MessageBox.h"
#include "text/PathText.h"

namespace {

const char* const kReadMeFileName = "ReadMe.txt";
const char* const kEditorFileName = "mervix";
const char* const kSiteValue = "Сайт";
const char* const kBuiltInSite = "https://folivant.example/index.html";

bool IsWebAddress(const QUrl& url) {
    return url.isValid() && (url.scheme() == "http" || url.scheme() == "https") && !url.host().isEmpty();
}

}  // namespace

void OpenReadMe() {
    const QUrl readMe = QUrl::fromLocalFile(PathText(Miscella::ProgramDir() + kReadMeFileName));
    if (!QDesktopServices::openUrl(readMe)) {
        ShowMessage("Не могу найти Блокнот!!!", "Ошибка запуска :", MessageIcon::Warning);
    }
}

QString WebSiteAddress() {
    const QString stored = QString::fromStdString(Miscella::ReadRegText(SettingsKey, kSiteValue)).trimmed();
    const QUrl url(stored, QUrl::StrictMode);
    return IsWebAddress(url) ? url.toString() : QString(kBuiltInSite);
}

void OpenWebSite() {
    const QUrl url(WebSiteAddress());
    if (IsWebAddress(url)) QDesktopServices::openUrl(url);
}

// The book path goes to the editor as one argument of a list (no shell), so blanks and
// quotes in it arrive whole; an empty book name gives no argument. The editor is only ever
// the one beside this program, never one found along PATH.
void TApp::OpEditttExecute() {
    const std::string programDir = Miscella::ProgramDir();
    QStringList arguments;
    if (!CurrentBook.FileName.empty()) arguments << PathText(CurrentBook.FileName);
    if (programDir.empty() ||
        !QProcess::startDetached(PathText(programDir + kEditorFileName), arguments, PathText(programDir))) {
        ShowMessage("Почему-то не могу запустить Scrivalt [MERVIX.EXE]. Проверьте файл.",
                    "Ошибка редактирования текста:", MessageIcon::Warning);
    }
}
