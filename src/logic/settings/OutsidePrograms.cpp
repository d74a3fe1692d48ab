#include "logic/settings/OutsidePrograms.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStringList>
#include <QUrl>

#include "core/Miscella.h"
#include "logic/settings/SettingsStore.h"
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

void OpenReadMe(ReaderWindow& window) {
    const QUrl readMe = QUrl::fromLocalFile(PathText(Miscella::ProgramDir() + kReadMeFileName));
    if (!QDesktopServices::openUrl(readMe)) {
        window.ShowMessage("Не могу найти Блокнот!!!", "Ошибка запуска :", MessageIcon::Warning);
    }
}

QString WebSiteAddress(platform::RegistryRoot root) {
    const QString stored = QString::fromStdString(Miscella::ReadRegText(root, SettingsKey, kSiteValue)).trimmed();
    const QUrl url(stored, QUrl::StrictMode);
    return IsWebAddress(url) ? url.toString() : QString(kBuiltInSite);
}

void OpenWebSite(platform::RegistryRoot root) {
    const QUrl url(WebSiteAddress(root));
    if (IsWebAddress(url)) QDesktopServices::openUrl(url);
}

// The book path goes to the editor as one argument of a list (no shell), so blanks and
// quotes in it arrive whole; an empty book name gives no argument. The editor is only ever
// the one beside this program, never one found along PATH.
void OpenInEditor(const ReaderState& state, ReaderWindow& window) {
    const std::string programDir = Miscella::ProgramDir();
    QStringList arguments;
    if (!state.CurrentBook.FileName.empty()) arguments << PathText(state.CurrentBook.FileName);
    if (programDir.empty() ||
        !QProcess::startDetached(PathText(programDir + kEditorFileName), arguments, PathText(programDir))) {
        window.ShowMessage("Почему-то не могу запустить Scrivalt [MERVIX.EXE]. Проверьте файл.",
                           "Ошибка редактирования текста:", MessageIcon::Warning);
    }
}
