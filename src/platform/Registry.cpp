#include "platform/Registry.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <thread>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/Desktop.h"
#include "platform/RegularFile.h"
#include "platform/ReplacedFile.h"
#include "platform/TextCase.h"

namespace platform {

namespace {

// The store file's text layout: the signature line, then sections "[ROOT\key\path]", each
// followed by its values, "name"="text" or @="text" for the default value, with backslash
// escapes inside the quotes. A value of another type ("name"=dword:00000001, hex:...,
// hex(2):..., the lines of hex data continued by a backslash at their end) reads as empty
// text. Blanks around a line and around its '=' are allowed; ';' begins a comment line.
// A line that is none of these is passed over, and every rewrite keeps it where it is.
const char kStoreSignature[] = "REGEDIT4";
const char kUtf8Bom[] = "\xEF\xBB\xBF";
const char kDefaultValueName = '@';
const char kKeySeparator = '\\';
const char kContinuation = '\\';
const char kCommentStart = ';';
const char* const kTypedDataNames[] = {"dword", "hex"};
const char* const kStoreFolder = "Folivant";

// A store file larger than this is no store of ours (the program's own is a few hundred
// bytes): it is taken as one that cannot be read, and never read into memory.
constexpr int64_t kLargestStore = 16 * 1024 * 1024;
// A store whose lock another process holds is waited for this long, in short pauses; a
// change that waited so long in vain is refused as if the store could not be rewritten.
constexpr std::chrono::milliseconds kLockWait{3000};
constexpr std::chrono::milliseconds kLockPause{20};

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
bool IsValidKeyPath(std::string_view path) {
    if (path.empty()) return true;
    if (path.front() == kKeySeparator || path.back() == kKeySeparator) return false;
    if (path.find("\\\\") != std::string_view::npos) return false;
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

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Reads a quoted text starting at text[pos] == '"'; pos ends behind the closing quote.
bool ParseQuoted(std::string_view text, size_t& pos, std::string& unquoted) {
    if (pos >= text.size() || text[pos] != '"') return false;
    unquoted.clear();
    for (++pos; pos < text.size(); ++pos) {
        char c = text[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c == '\\') {
            if (++pos >= text.size()) return false;
            char escaped = text[pos];
            unquoted += escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : escaped;
        } else {
            unquoted += c;
        }
    }
    return false;
}

// "dword:...", "hex:..." or "hex(n):...".
bool IsTypedData(std::string_view data) {
    const size_t colon = data.find(':');
    if (colon == std::string_view::npos) return false;
    std::string_view type = data.substr(0, colon);
    if (type.size() > 2 && type.back() == ')') {
        const size_t open = type.find('(');
        if (open == std::string_view::npos || open + 2 >= type.size()) return false;
        for (char c : type.substr(open + 1, type.size() - open - 2))
            if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        type = type.substr(0, open);
    }
    for (const char* name : kTypedDataNames)
        if (type == name) return true;
    return false;
}

// One line of the store text, without its line end and the blanks around it.
struct StoreLine {
    size_t begin = 0;  // where it starts in the text
    size_t next = 0;   // where the following line starts
    std::string_view text;
    bool endsWithReturn = false;  // "\r\n"
};

// The lines of the store text one after another; a byte-order mark before the first is
// passed over.
class StoreLines {
public:
    explicit StoreLines(std::string_view content) : content_(content) {
        if (content_.substr(0, 3) == kUtf8Bom) position_ = 3;
    }

    bool Next(StoreLine& line) {
        if (position_ >= content_.size()) return false;
        const size_t newline = content_.find('\n', position_);
        const size_t end = newline == std::string_view::npos ? content_.size() : newline;
        std::string_view text = content_.substr(position_, end - position_);
        line.endsWithReturn = !text.empty() && text.back() == '\r';
        if (line.endsWithReturn) text.remove_suffix(1);
        line.begin = position_;
        line.next = newline == std::string_view::npos ? content_.size() : newline + 1;
        line.text = Trimmed(text);
        position_ = line.next;
        return true;
    }

    // Passes over the lines up to the next one that begins with '[' (blanks before it
    // allowed): the lines of a section that is not looked for, without reading them.
    void SkipToSection() {
        for (size_t bracket = position_; (bracket = content_.find('[', bracket)) != std::string_view::npos; ++bracket) {
            size_t lineStart = bracket;
            while (lineStart > position_ && IsBlank(content_[lineStart - 1])) --lineStart;
            if (lineStart == position_ || content_[lineStart - 1] == '\n') {
                position_ = lineStart;
                return;
            }
        }
        position_ = content_.size();
    }

private:
    std::string_view content_;
    size_t position_ = 0;
};

// The key path of a section line below the root, or nothing for a section of another
// root. (A path that is not of the format equals no key looked for.)
std::optional<std::string_view> SectionPath(std::string_view line, std::string_view rootName) {
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
    const std::string_view full = line.substr(1, line.size() - 2);
    if (!EqualAsciiIgnoringCase(full.substr(0, rootName.size()), rootName)) return std::nullopt;
    std::string_view path = full.substr(rootName.size());
    if (path.empty()) return path;
    if (path.front() != kKeySeparator) return std::nullopt;
    return path.substr(1);
}

// A value line as read: its name, and its text when it is a text value.
struct ValueLine {
    std::string name;  // "" is the default value
    bool isText = false;
    std::string text;
    bool continues = false;  // typed data that goes on in the next line
};

std::optional<ValueLine> ParseValueLine(std::string_view line) {
    ValueLine value;
    size_t pos = 0;
    if (!line.empty() && line.front() == kDefaultValueName)
        pos = 1;
    else if (!ParseQuoted(line, pos, value.name))
        return std::nullopt;
    const std::string_view rest = Trimmed(line.substr(pos));
    if (rest.empty() || rest.front() != '=') return std::nullopt;
    const std::string_view data = Trimmed(rest.substr(1));
    size_t dataPos = 0;
    if (ParseQuoted(data, dataPos, value.text)) {
        if (dataPos != data.size()) return std::nullopt;
        value.isText = true;
        return value;
    }
    if (!IsTypedData(data)) return std::nullopt;
    value.continues = data.back() == kContinuation;
    return value;
}

// A key looked for in the store text, with what the scan found of it.
struct KeyScan {
    std::string path;
    bool found = false;
    std::string spelled;  // the path as its first section spells it
    size_t insertAt = 0;  // behind the last line of its last section: where a new value goes
};

// A value looked for below the first key of a scan. Where a name is given twice, the
// last one counts.
struct ValueScan {
    std::string name;
    bool found = false;
    std::string spelled;  // the name as the store spells it
    bool isText = false;
    std::string text;  // a value of another type reads as ""
    size_t begin = 0;  // its lines in the store text, the last line end included
    size_t next = 0;
};

// What one reading of the store text found of some keys and of values of the first key.
struct StoreScan {
    bool readable = true;  // false: the text is no store at all
    size_t bodyStart = 0;  // behind the signature line
    std::string lineEnd = "\n";
    std::vector<KeyScan> keys;
    std::vector<ValueScan> values;
};

// Reads the store text once, line by line: only the value lines of the first key are
// parsed, and every line that cannot be read is passed over.
StoreScan ScanStore(std::string_view content, RegistryRoot root, const std::vector<std::string>& keyPaths,
                    const std::vector<std::string>& valueNames = {}) {
    StoreScan scan;
    for (const std::string& path : keyPaths) {
        scan.keys.emplace_back();
        scan.keys.back().path = path;
    }
    for (const std::string& name : valueNames) {
        scan.values.emplace_back();
        scan.values.back().name = name;
    }
    if (content.empty()) return scan;
    const std::string_view rootName = RootName(root);
    StoreLines lines(content);
    StoreLine line;
    bool signatureSeen = false;
    KeyScan* current = nullptr;
    while (lines.Next(line)) {
        if (line.text.empty() || line.text.front() == kCommentStart) continue;
        if (!signatureSeen) {
            if (line.text != kStoreSignature) break;
            signatureSeen = true;
            scan.bodyStart = line.next;
            if (line.endsWithReturn) scan.lineEnd = "\r\n";
            continue;
        }
        if (line.text.front() == '[') {
            current = nullptr;
            const std::optional<std::string_view> path = SectionPath(line.text, rootName);
            if (!path) continue;
            for (KeyScan& key : scan.keys) {
                if (!EqualIgnoringCase(*path, key.path)) continue;
                if (!key.found) key.spelled = std::string(*path);
                key.found = true;
                key.insertAt = line.next;
                current = &key;
                break;
            }
            continue;
        }
        if (!current) {
            lines.SkipToSection();
            continue;
        }
        if (current == &scan.keys.front() && !scan.values.empty()) {
            if (std::optional<ValueLine> value = ParseValueLine(line.text)) {
                const size_t begin = line.begin;
                for (bool continues = value->continues; continues && lines.Next(line);)
                    continues = !line.text.empty() && line.text.back() == kContinuation;
                for (ValueScan& wanted : scan.values) {
                    if (!EqualIgnoringCase(value->name, wanted.name)) continue;
                    wanted = {wanted.name, true, value->name, value->isText, value->text, begin, line.next};
                }
            }
        }
        current->insertAt = line.next;
    }
    scan.readable = signatureSeen;
    return scan;
}

enum class ReadOutcome { Missing, Read, Failed };

ReadOutcome ReadWholeFile(const std::string& path, std::string& content) {
    content.clear();
    const int fd = OpenRegularFile(path, O_RDONLY);
    if (fd < 0) return errno == ENOENT ? ReadOutcome::Missing : ReadOutcome::Failed;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && status.st_size > kLargestStore) {
        ::close(fd);
        return ReadOutcome::Failed;
    }
    // One byte more than the size, so that the end shows as a read of 0 bytes.
    content.resize(::fstat(fd, &status) == 0 && status.st_size > 0 ? static_cast<size_t>(status.st_size) + 1 : 4096);
    size_t filled = 0;
    for (;;) {
        if (filled == content.size()) {  // it grew while read
            if (filled > static_cast<size_t>(kLargestStore)) {
                ::close(fd);
                content.clear();
                return ReadOutcome::Failed;
            }
            content.resize(content.size() * 2);
        }
        const ssize_t count = ::read(fd, content.data() + filled, content.size() - filled);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            ::close(fd);
            content.clear();
            return ReadOutcome::Failed;
        }
        if (count == 0) break;
        filled += static_cast<size_t>(count);
    }
    ::close(fd);
    content.resize(filled);
    return ReadOutcome::Read;
}

// The store as it stands on disk, scanned for the keys and values: an empty store when
// the file is missing, or cannot be read at all (then damaged is set, and a rewrite must
// keep the file aside first).
struct Store {
    std::string content;
    StoreScan scan;
    bool damaged = false;
};

Store ReadStore(RegistryRoot root, const std::vector<std::string>& keyPaths,
                const std::vector<std::string>& valueNames = {}) {
    Store store;
    const std::string path = RegistryFilePath(root);
    const ReadOutcome outcome = path.empty() ? ReadOutcome::Missing : ReadWholeFile(path, store.content);
    if (outcome == ReadOutcome::Read) store.scan = ScanStore(store.content, root, keyPaths, valueNames);
    if (outcome == ReadOutcome::Read && store.scan.readable) return store;
    store.damaged = outcome != ReadOutcome::Missing;
    store.content.clear();
    store.scan = ScanStore(store.content, root, keyPaths, valueNames);
    return store;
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
        bool copied = WriteEvery(fd, content.data(), content.size()) && ::fsync(fd) == 0;
        return ::close(fd) == 0 && copied;
    }
    return false;
}

// What a change does to the store text.
enum class Change { None, Rewrite, Refused };

// Whether the last change of the root waited out its lock in vain; the changes after it
// then try the lock once, so that a lock held on does not hold up every one of them, until
// one takes it again.
bool& LockWaitedOutOnce(RegistryRoot root) {
    static bool waitedOut[2] = {false, false};
    return waitedOut[root == RegistryRoot::CurrentUser ? 0 : 1];
}

// Takes the lock file's lock, waiting for another holder as long as kLockWait allows.
bool TakeStoreLock(int lock, RegistryRoot root) {
    const auto giveUp = std::chrono::steady_clock::now() + kLockWait;
    while (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (LockWaitedOutOnce(root) || std::chrono::steady_clock::now() >= giveUp) {
            LockWaitedOutOnce(root) = true;
            return false;
        }
        std::this_thread::sleep_for(kLockPause);
    }
    LockWaitedOutOnce(root) = false;
    return true;
}

// Reads the store under its lock, scanned for the keys and values, runs change on its
// text and writes the result back when change asks for it. False when the change was
// refused or the store could not be locked or rewritten.
template <typename ChangeFunction>
bool ModifyStore(RegistryRoot root, const std::vector<std::string>& keyPaths,
                 const std::vector<std::string>& valueNames, ChangeFunction change) {
    const std::string path = RegistryFilePath(root);
    if (path.empty() || !MakeFolders(FolderOf(path))) return false;
    const std::string lockPath = path + ".lock";
    const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0) return false;
    bool done = false;
    if (TakeStoreLock(lock, root)) {
        Store store = ReadStore(root, keyPaths, valueNames);
        if (store.content.empty()) store.content = std::string(kStoreSignature) + "\n";
        switch (change(store.content, store.scan)) {
            case Change::None: done = true; break;
            case Change::Refused: break;
            case Change::Rewrite:
                done = (!store.damaged || KeepDamagedCopy(path)) && ReplaceFileBytes(path, store.content, 0600);
                break;
        }
    }
    ::close(lock);
    return done;
}

// Inserts lines at the given place of the store text, after a line end for a last line
// that has none (or only the return of one).
void InsertLines(std::string& content, size_t at, const std::string& lines, const std::string& lineEnd) {
    if (at == content.size() && !content.empty() && content.back() != '\n') {
        content += (content.back() == '\r' ? std::string("\n") : lineEnd) + lines;
        return;
    }
    content.insert(at, lines);
}

std::string SectionLine(RegistryRoot root, const std::string& keyPath) {
    return "[" + std::string(RootName(root)) + (keyPath.empty() ? std::string() : kKeySeparator + keyPath) + "]";
}

std::string ValueText(const std::string& name, const std::string& text) {
    return (name.empty() ? std::string(1, kDefaultValueName) : QuoteText(name)) + "=" + QuoteText(text);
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
    return ReadStore(root, {keyPath}).scan.keys.front().found;
}

bool RegistryCreateKey(RegistryRoot root, const std::string& keyPath) {
    if (!IsValidKeyPath(keyPath)) return false;
    if (keyPath.empty()) return true;
    // The key and each key above it, the root's child first.
    std::vector<std::string> paths;
    for (size_t slash = keyPath.find(kKeySeparator);; slash = keyPath.find(kKeySeparator, slash + 1)) {
        paths.push_back(keyPath.substr(0, slash));
        if (slash == std::string::npos) break;
    }
    return ModifyStore(root, paths, {}, [&](std::string& content, const StoreScan& scan) {
        // Each missing key is created below its parent as the parent is spelled.
        std::string sections;
        std::string spelled;
        for (size_t i = 0; i < paths.size(); ++i) {
            const std::string name = paths[i].substr(i == 0 ? 0 : paths[i - 1].size() + 1);
            if (scan.keys[i].found) {
                spelled = scan.keys[i].spelled;
                continue;
            }
            spelled = spelled.empty() ? name : spelled + kKeySeparator + name;
            sections += scan.lineEnd + SectionLine(root, spelled) + scan.lineEnd;
        }
        if (sections.empty()) return Change::None;
        InsertLines(content, content.size(), sections, scan.lineEnd);
        return Change::Rewrite;
    });
}

std::optional<std::string> RegistryReadValue(RegistryRoot root, const std::string& keyPath,
                                             const std::string& valueName) {
    return RegistryReadValues(root, keyPath, {valueName}).front();
}

std::vector<std::optional<std::string>> RegistryReadValues(RegistryRoot root, const std::string& keyPath,
                                                           const std::vector<std::string>& valueNames) {
    std::vector<std::optional<std::string>> texts(valueNames.size());
    if (!IsValidKeyPath(keyPath)) return texts;
    Store store = ReadStore(root, {keyPath}, valueNames);
    for (size_t i = 0; i < texts.size(); ++i)
        if (store.scan.values[i].found) texts[i] = std::move(store.scan.values[i].text);
    return texts;
}

bool RegistryWriteValue(RegistryRoot root, const std::string& keyPath, const std::string& valueName,
                        const std::string& text) {
    if (!IsValidKeyPath(keyPath)) return false;
    return ModifyStore(root, {keyPath}, {valueName}, [&](std::string& content, const StoreScan& scan) {
        const KeyScan& key = scan.keys.front();
        const ValueScan& value = scan.values.front();
        if (value.found && value.isText) {
            if (value.text == text) return Change::None;
            content.replace(value.begin, value.next - value.begin, ValueText(value.spelled, text) + scan.lineEnd);
            return Change::Rewrite;
        }
        const std::string line = ValueText(value.found ? value.spelled : valueName, text) + scan.lineEnd;
        if (value.found) {  // a value of another type stays; the text behind it counts
            InsertLines(content, value.next, line, scan.lineEnd);
        } else if (key.found) {
            InsertLines(content, key.insertAt, line, scan.lineEnd);
        } else if (keyPath.empty()) {  // the root's own values, in a section of their own
            InsertLines(content, scan.bodyStart, scan.lineEnd + SectionLine(root, keyPath) + scan.lineEnd + line,
                        scan.lineEnd);
        } else {
            return Change::Refused;
        }
        return Change::Rewrite;
    });
}

}  // namespace platform
