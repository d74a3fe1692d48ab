#include "platform/Registry.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/Desktop.h"
#include "platform/RegularFile.h"
#include "platform/TextCase.h"

namespace platform {

namespace {

// The store file's text layout.
const char kStoreSignature[] = "REGEDIT4";
const char kDefaultValueName = '@';
const char kKeySeparator = '\\';
const char* const kStoreFolder = "Folivant";

struct RegistryValue {
    std::string name;  // "" is the default value
    std::string data;
};

struct RegistryKey {
    std::string path;  // below the root, as created; "" is the root itself
    std::vector<RegistryValue> values;
};

// The parsed store of one root, keys in file order.
struct Store {
    std::vector<RegistryKey> keys;

    RegistryKey* Find(const std::string& path) {
        for (RegistryKey& key : keys)
            if (EqualIgnoringCase(key.path, path)) return &key;
        return nullptr;
    }
};

const char* RootName(RegistryRoot root) {
    return root == RegistryRoot::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_CLASSES_ROOT";
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

bool MakeFolders(const std::string& folder) {
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

// Key paths: backslash-separated names, none empty; "" is the root.
bool IsValidKeyPath(const std::string& path) {
    if (path.empty()) return true;
    if (path.front() == kKeySeparator || path.back() == kKeySeparator) return false;
    if (path.find("\\\\") != std::string::npos) return false;
    for (char c : path)
        if (static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

std::string QuoteText(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        switch (c) {
            case '\\': quoted += "\\\\"; break;
            case '"': quoted += "\\\""; break;
            case '\n': quoted += "\\n"; break;
            case '\r': quoted += "\\r"; break;
            default: quoted += c;
        }
    }
    return quoted + "\"";
}

// Reads a quoted text starting at line[pos] == '"'; pos ends behind the closing quote.
bool ParseQuoted(const std::string& line, size_t& pos, std::string& text) {
    if (pos >= line.size() || line[pos] != '"') return false;
    text.clear();
    for (++pos; pos < line.size(); ++pos) {
        char c = line[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c == '\\') {
            if (++pos >= line.size()) return false;
            char escaped = line[pos];
            text += escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : escaped;
        } else {
            text += c;
        }
    }
    return false;
}

// Parses the store text; nothing when any line is not of the format.
std::optional<Store> ParseStore(const std::string& content, RegistryRoot root) {
    Store store;
    std::string rootName = RootName(root);
    RegistryKey* current = nullptr;
    bool signatureSeen = false;
    size_t start = 0;
    if (content.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        std::string line = content.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (!signatureSeen) {
            if (line != kStoreSignature) return std::nullopt;
            signatureSeen = true;
            continue;
        }
        if (line[0] == '[') {
            if (line.back() != ']') return std::nullopt;
            std::string fullPath = line.substr(1, line.size() - 2);
            std::string path;
            if (EqualIgnoringCase(fullPath, rootName)) {
                path.clear();
            } else if (fullPath.size() > rootName.size() && fullPath[rootName.size()] == kKeySeparator &&
                       EqualIgnoringCase(fullPath.substr(0, rootName.size()), rootName)) {
                path = fullPath.substr(rootName.size() + 1);
            } else {
                return std::nullopt;
            }
            if (!IsValidKeyPath(path)) return std::nullopt;
            current = store.Find(path);
            if (!current) {
                store.keys.push_back({path, {}});
                current = &store.keys.back();
            }
            continue;
        }
        if (!current) return std::nullopt;
        RegistryValue value;
        size_t pos = 0;
        if (line[0] == kDefaultValueName) {
            pos = 1;
        } else if (!ParseQuoted(line, pos, value.name)) {
            return std::nullopt;
        }
        if (pos >= line.size() || line[pos] != '=') return std::nullopt;
        ++pos;
        if (!ParseQuoted(line, pos, value.data) || pos != line.size()) return std::nullopt;
        bool replaced = false;
        for (RegistryValue& existing : current->values) {
            if (EqualIgnoringCase(existing.name, value.name)) {
                existing.data = value.data;
                replaced = true;
            }
        }
        if (!replaced) current->values.push_back(std::move(value));
    }
    if (!signatureSeen && !content.empty()) return std::nullopt;
    return store;
}

std::string FormatStore(const Store& store, RegistryRoot root) {
    std::string text = std::string(kStoreSignature) + "\n";
    for (const RegistryKey& key : store.keys) {
        text += "\n[";
        text += RootName(root);
        if (!key.path.empty()) text += kKeySeparator + key.path;
        text += "]\n";
        for (const RegistryValue& value : key.values) {
            text += value.name.empty() ? std::string(1, kDefaultValueName) : QuoteText(value.name);
            text += "=" + QuoteText(value.data) + "\n";
        }
    }
    return text;
}

enum class ReadOutcome { Missing, Read, Failed };

ReadOutcome ReadWholeFile(const std::string& path, std::string& content) {
    content.clear();
    int fd = OpenRegularFile(path, O_RDONLY);
    if (fd < 0) return errno == ENOENT ? ReadOutcome::Missing : ReadOutcome::Failed;
    char buffer[8192];
    for (;;) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            ::close(fd);
            return ReadOutcome::Failed;
        }
        if (count == 0) break;
        content.append(buffer, static_cast<size_t>(count));
    }
    ::close(fd);
    return ReadOutcome::Read;
}

// The store as it stands on disk: empty when the file is missing or damaged. damaged
// tells a caller that will rewrite it that the file must be kept aside first.
Store LoadStore(RegistryRoot root, bool* damaged = nullptr) {
    if (damaged) *damaged = false;
    std::string path = RegistryFilePath(root);
    std::string content;
    ReadOutcome outcome = path.empty() ? ReadOutcome::Missing : ReadWholeFile(path, content);
    if (outcome == ReadOutcome::Missing) return {};
    std::optional<Store> store;
    if (outcome == ReadOutcome::Read) store = ParseStore(content, root);
    if (store) return *store;
    if (damaged) *damaged = true;
    return {};
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t count = ::write(fd, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return false;
        done += static_cast<size_t>(count);
    }
    return true;
}

// Moves a damaged store file aside as "<file>.bad" (or .bad.1, .bad.2, ...), never over
// an earlier copy.
bool KeepDamagedCopy(const std::string& path) {
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string copy = path + ".bad" + (attempt ? "." + std::to_string(attempt) : std::string());
        if (::link(path.c_str(), copy.c_str()) == 0) return true;
        if (errno == EEXIST) continue;
        // No hard links here: copy the bytes instead.
        std::string content;
        if (ReadWholeFile(path, content) != ReadOutcome::Read) return false;
        int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        bool copied = WriteAll(fd, content) && ::fsync(fd) == 0;
        return ::close(fd) == 0 && copied;
    }
    return false;
}

// Writes the text to a temporary file beside path, flushes it and renames it over path.
bool ReplaceFile(const std::string& path, const std::string& text) {
    std::string temporary = path + ".XXXXXX";
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;
    bool written = WriteAll(fd, text) && ::fchmod(fd, 0600) == 0 && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

// Runs change on the store under the store's lock and writes the result back when change
// asks for it (returns true). False when the store could not be locked or rewritten.
template <typename Change>
bool ModifyStore(RegistryRoot root, Change change) {
    std::string path = RegistryFilePath(root);
    if (path.empty() || !MakeFolders(FolderOf(path))) return false;
    std::string lockPath = path + ".lock";
    int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0) return false;
    bool done = false;
    if (::flock(lock, LOCK_EX) == 0) {
        bool damaged = false;
        Store store = LoadStore(root, &damaged);
        bool ok = true;
        if (change(store, ok)) {
            if (ok && damaged) ok = KeepDamagedCopy(path);
            if (ok) ok = ReplaceFile(path, FormatStore(store, root));
        }
        done = ok;
    }
    ::close(lock);
    return done;
}

}  // namespace

std::string RegistryFilePath(RegistryRoot root) {
    std::string base = root == RegistryRoot::CurrentUser ? XdgConfigHome() : XdgDataHome();
    if (base.empty()) return {};
    return base + "/" + kStoreFolder + "/" + RootName(root) + ".reg";
}

bool RegistryKeyExists(RegistryRoot root, const std::string& keyPath) {
    if (!IsValidKeyPath(keyPath)) return false;
    if (keyPath.empty()) return true;
    return LoadStore(root).Find(keyPath) != nullptr;
}

bool RegistryCreateKey(RegistryRoot root, const std::string& keyPath) {
    if (!IsValidKeyPath(keyPath)) return false;
    if (keyPath.empty()) return true;
    return ModifyStore(root, [&](Store& store, bool&) {
        // Each missing key on the path is created below its parent as the parent is spelled.
        bool changed = false;
        std::string spelled;
        size_t begin = 0;
        for (;;) {
            size_t slash = keyPath.find(kKeySeparator, begin);
            std::string name = keyPath.substr(begin, slash == std::string::npos ? std::string::npos : slash - begin);
            std::string path = spelled.empty() ? name : spelled + kKeySeparator + name;
            if (RegistryKey* existing = store.Find(path)) {
                spelled = existing->path;
            } else {
                store.keys.push_back({path, {}});
                spelled = path;
                changed = true;
            }
            if (slash == std::string::npos) return changed;
            begin = slash + 1;
        }
    });
}

std::optional<std::string> RegistryReadValue(RegistryRoot root, const std::string& keyPath,
                                             const std::string& valueName) {
    if (!IsValidKeyPath(keyPath)) return std::nullopt;
    Store store = LoadStore(root);
    const RegistryKey* key = store.Find(keyPath);
    if (!key) return std::nullopt;
    for (const RegistryValue& value : key->values)
        if (EqualIgnoringCase(value.name, valueName)) return value.data;
    return std::nullopt;
}

bool RegistryWriteValue(RegistryRoot root, const std::string& keyPath, const std::string& valueName,
                        const std::string& text) {
    if (!IsValidKeyPath(keyPath)) return false;
    return ModifyStore(root, [&](Store& store, bool& ok) {
        RegistryKey* key = store.Find(keyPath);
        if (!key && !keyPath.empty()) {
            ok = false;
            return false;
        }
        if (!key) {
            store.keys.insert(store.keys.begin(), {keyPath, {}});
            key = &store.keys.front();
        }
        for (RegistryValue& value : key->values) {
            if (EqualIgnoringCase(value.name, valueName)) {
                value.data = text;
                return true;
            }
        }
        key->values.push_back({valueName, text});
        return true;
    });
}

}  // namespace platform
