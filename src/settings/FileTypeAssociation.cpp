#include "settings/FileTypeAssociation.h"

#include "core/Miscella.h"
#include "platform/Desktop.h"
#include "settings/DesktopAssociation.h"

namespace {

// The keys below HKEY_CLASSES_ROOT that name the type, its icon and its open command.
const char* const kExtensionKey = ".trdb";
const char* const kTypeKey = "LectorineDatafile";
const char* const kIconKey = "LectorineDatafile\\DefaultIcon";
const char* const kOpenCommandKey = "LectorineDatafile\\shell\\open\\command";
const char* const kTypeName = "LectorineDatafile";
const char* const kTypeDescription = "База данных Folivant";
const char* const kDefaultValue = "";

void WriteDefaultValue(const char* key, const std::string& text) {
    Miscella::CreateRegKey(key);
    Miscella::WriteRegText(key, kDefaultValue, text);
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

void RegisterFileType() {
    const std::string executable = platform::ExecutablePath();
    WriteDefaultValue(kExtensionKey, kTypeName);
    WriteDefaultValue(kTypeKey, kTypeDescription);
    WriteDefaultValue(kIconKey, "\"" + executable + "\",0");
    WriteDefaultValue(kOpenCommandKey, "\"" + executable + "\" \"%1\"");
    InstallDesktopAssociation(executable);
}

void RegisterFileTypeIfMissing() {
    ClassesRootScope classesRoot;
    if (!Miscella::RegKeyExists(kExtensionKey)) RegisterFileType();
}

void ReregisterFileType() {
    ClassesRootScope classesRoot;
    RegisterFileType();
}
