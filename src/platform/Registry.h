#pragma once
// The registry stand-in: each root is one text file in the registry-export format
// ("REGEDIT4", [key\path] sections, "name"="value" lines, @="..." for the default value),
// HKEY_CURRENT_USER in $XDG_CONFIG_HOME/Folivant/HKEY_CURRENT_USER.reg and
// HKEY_CLASSES_ROOT in $XDG_DATA_HOME/Folivant/HKEY_CLASSES_ROOT.reg. Key and value names
// match without regard to case and keep the case they were created with. Nothing is
// cached: every call reads the file once, every change rewrites it atomically under a
// lock. A line that cannot be read is passed over and kept where it is; a file that is no
// store at all (or larger than 16 MB) reads as empty and is kept aside as "<file>.bad"
// before it is rewritten. A change waits for a lock that another process holds for up to
// 3 s and is then refused, nothing written and nothing set aside; the changes after such a
// one try the lock once, until one takes it.

#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class RegistryRoot { CurrentUser, ClassesRoot };

// The store file of a root (XDG folders taken from the environment at each call).
std::string RegistryFilePath(RegistryRoot root);

// Key paths are backslash-separated below the root; the value name "" is the default value.
bool RegistryKeyExists(RegistryRoot root, const std::string& keyPath);
// Creates the key and every missing key on its path; true when it exists afterwards.
bool RegistryCreateKey(RegistryRoot root, const std::string& keyPath);
// The value's text; nothing when the key or the value is missing. A value of another
// type than text reads as "".
std::optional<std::string> RegistryReadValue(RegistryRoot root, const std::string& keyPath,
                                             const std::string& valueName);
// The texts of several values of one key, read from one reading of the store.
std::vector<std::optional<std::string>> RegistryReadValues(RegistryRoot root, const std::string& keyPath,
                                                           const std::vector<std::string>& valueNames);
// Stores a string value below an existing key; false (and nothing written) when the key
// does not exist or the store cannot be rewritten.
bool RegistryWriteValue(RegistryRoot root, const std::string& keyPath, const std::string& valueName,
                        const std::string& text);

}  // namespace platform
