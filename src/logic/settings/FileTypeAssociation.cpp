/*
 * Registers the .trdb file type in two steps: four default values in the registry store, then the
 * desktop's own association. RegisterFileType does both and collects a sentence for each failure
 * instead of stopping at the first. The two functions that take a ReaderState switch its RegRoot
 * through a guard object before they pass it on. Only the restoring one shows the outcome; the
 * other drops the returned list.
 */
#include "logic/settings/FileTypeAssociation.h"

#include <QString>

#include "core/Miscella.h"
#include "platform/Desktop.h"
#include "logic/settings/DesktopAssociation.h"

namespace {

// The keys below HKEY_CLASSES_ROOT that name the type, its icon and its open command.
const char* const kExtensionKey = ".trdb";
const char* const kTypeKey = "LectorineDatafile";
const char* const kIconKey = "LectorineDatafile\\DefaultIcon";
const char* const kOpenCommandKey = "LectorineDatafile\\shell\\open\\command";
const char* const kTypeName = "LectorineDatafile";
const char* const kTypeDescription = "База данных Folivant";
const char* const kDefaultValue = "";

// Each key is created right before its value is written; a key that fails does not stop
// the next one.
void WriteDefaultValue(platform::RegistryRoot root, const char* key, const std::string& text, QStringList& failures) {
    const bool created = Miscella::CreateRegKey(root, key);
    // The write stands first in the condition so that it is tried even when the key's creation
    // failed; the pair gives one failure sentence at most.
    if (Miscella::WriteRegText(root, key, kDefaultValue, text) && created) return;
    failures << QString("Не записан раздел «%1» в «%2».")
                    .arg(QString::fromUtf8(key),
                         QString::fromStdString(platform::RegistryFilePath(platform::RegistryRoot::ClassesRoot)));
}

// Points the state's RegRoot at HKEY_CLASSES_ROOT while it lives, and back at
// HKEY_CURRENT_USER on every way out, an exception included.
class ClassesRootScope {
public:
    explicit ClassesRootScope(ReaderState& state) : state_(state) {
        state_.RegRoot = platform::RegistryRoot::ClassesRoot;
    }
    // Sets a fixed root, not the one found at construction, so these scopes must not be nested:
    // the inner one's end would switch the root under the outer one.
    ~ClassesRootScope() { state_.RegRoot = platform::RegistryRoot::CurrentUser; }
    ClassesRootScope(const ClassesRootScope&) = delete;
    ClassesRootScope& operator=(const ClassesRootScope&) = delete;

private:
    ReaderState& state_;
};

}  // namespace

QStringList RegisterFileType(platform::RegistryRoot root) {
    const std::string executable = platform::ExecutablePath();
    QStringList failures;
    WriteDefaultValue(root, kExtensionKey, kTypeName, failures);
    WriteDefaultValue(root, kTypeKey, kTypeDescription, failures);
    WriteDefaultValue(root, kIconKey, "\"" + executable + "\",0", failures);
    // Both parts are quoted so that blanks in them hold: "/opt/a b/app" gives "/opt/a b/app" "%1",
    // where %1 stands for the opened file.
    WriteDefaultValue(root, kOpenCommandKey, "\"" + executable + "\" \"%1\"", failures);
    return failures + UpdateDesktopAssociation(executable, DefaultApplication::Take);
}

void RegisterFileTypeIfMissing(ReaderState& state) {
    ClassesRootScope classesRoot(state);
    if (!Miscella::RegKeyExists(state.RegRoot, kExtensionKey))
        RegisterFileType(state.RegRoot);
    else
        UpdateDesktopAssociation(platform::ExecutablePath(), DefaultApplication::Mend);
}

void RestoreFileTypeAssociation(ReaderState& state, ReaderWindow& window) {
    QStringList failures;
    {
        // The block ends the scope before a message box is shown, so RegRoot is back at
        // HKEY_CURRENT_USER while the box is open.
        ClassesRootScope classesRoot(state);
        failures = RegisterFileType(state.RegRoot);
    }
    if (failures.isEmpty()) {
        window.ShowMessage("Ассоциации с типами файлов восстановлены.",
                           "Операция завершена :", MessageIcon::Information);
        return;
    }
    window.ShowMessage("Ассоциации с типами файлов не восстановлены.\n" + failures.join('\n'),
                       "Операция не завершена :", MessageIcon::Warning);
}
