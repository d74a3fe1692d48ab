#include "settings/FileTypeAssociation.h"

#include <QString>

#include "core/Miscella.h"
#include "platform/Desktop.h"
#include "settings/DesktopAssociation.h"
#include "ui/MessageBox.h"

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
void WriteDefaultValue(const char* key, const std::string& text, QStringList& failures) {
    const bool created = Miscella::CreateRegKey(key);
    if (Miscella::WriteRegText(key, kDefaultValue, text) && created) return;
    failures << QString("Не записан раздел «%1» в «%2».")
                    .arg(QString::fromUtf8(key),
                         QString::fromStdString(platform::RegistryFilePath(platform::RegistryRoot::ClassesRoot)));
}

// Points the registry routines at HKEY_CLASSES_ROOT while it lives, and back at
// HKEY_CURRENT_USER on every way out, an exception included.
class ClassesRootScope {
public:
    ClassesRootScope() { Miscella::RegRoot = platform::RegistryRoot::ClassesRoot; }
    ~ClassesRootScope() { Miscella::RegRoot = platform::RegistryRoot::CurrentUser; }
    ClassesRootScope(const ClassesRootScope&) = delete;
    ClassesRootScope& operator=(const ClassesRootScope&) = delete;
};

}  // namespace

QStringList RegisterFileType() {
    const std::string executable = platform::ExecutablePath();
    QStringList failures;
    WriteDefaultValue(kExtensionKey, kTypeName, failures);
    WriteDefaultValue(kTypeKey, kTypeDescription, failures);
    WriteDefaultValue(kIconKey, "\"" + executable + "\",0", failures);
    WriteDefaultValue(kOpenCommandKey, "\"" + executable + "\" \"%1\"", failures);
    return failures + UpdateDesktopAssociation(executable, DefaultApplication::Take);
}

void RegisterFileTypeIfMissing() {
    ClassesRootScope classesRoot;
    if (!Miscella::RegKeyExists(kExtensionKey))
        RegisterFileType();
    else
        UpdateDesktopAssociation(platform::ExecutablePath(), DefaultApplication::Mend);
}

void RestoreFileTypeAssociation() {
    QStringList failures;
    {
        ClassesRootScope classesRoot;
        failures = RegisterFileType();
    }
    if (failures.isEmpty()) {
        ShowMessage("Ассоциации с типами файлов восстановлены.", "Операция завершена :", MessageIcon::Information);
        return;
    }
    ShowMessage("Ассоциации с типами файлов не восстановлены.\n" + failures.join('\n'),
                "Операция не завершена :", MessageIcon::Warning);
}
