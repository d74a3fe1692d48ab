/*
 * Finds the user's folders, the user's name and the way the process was started, from the
 * environment, the account database, user-dirs.dirs and /proc/self. The folder functions build on
 * each other: HomeFolder feeds the XDG bases, and the config base leads to the file that names the
 * documents folder. The command line lives in one process-wide slot, filled by SetCommandLine or
 * else by the first call of CommandLine.
 */
#include "platform/Desktop.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The optional tells a list not yet set from one set to be empty, so an empty list given on
// purpose is not replaced by the one from /proc.
std::optional<std::vector<std::string>>& CommandLineSlot() {
    static std::optional<std::vector<std::string>> arguments;
    return arguments;
}

// An XDG base folder: the variable when it holds an absolute path, else home + fallback.
std::string XdgFolder(const char* variable, const char* fallback) {
    if (const char* value = std::getenv(variable); value && value[0] == '/') return value;
    std::string home = HomeFolder();
    // Without the check an unknown home would turn the fallback into a path at the root, such as
    // "/.config".
    return home.empty() ? std::string() : home + fallback;
}

bool IsFolder(const std::string& path) {
    struct stat status {};
    return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// XDG_DOCUMENTS_DIR as user-dirs.dirs sets it: a line XDG_DOCUMENTS_DIR="$HOME/..." or
// XDG_DOCUMENTS_DIR="/absolute/path".
std::string DocumentsFolderFromUserDirs(const std::string& home) {
    std::string config = XdgConfigHome();
    if (config.empty()) return {};
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    std::string found;
    const std::string prefix = "XDG_DOCUMENTS_DIR=\"";
    // The loop does not stop at a match, so a later usable line replaces an earlier one.
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, prefix.size(), prefix) != 0) continue;
        size_t end = line.rfind('"');
        // Without a closing quote, rfind finds the prefix's own: in an unindented line that is
        // position 18, while the value would start at 19, and the length below would wrap around.
        if (end < start + prefix.size()) continue;
        std::string value = line.substr(start + prefix.size(), end - start - prefix.size());
        // The character behind $HOME is checked so that "$HOMER/x" is not taken for a folder in
        // the home; with home "/home/u", "$HOME/Docs" gives "/home/u/Docs".
        if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/')) {
            found = home.empty() ? std::string() : home + value.substr(5);
        } else if (!value.empty() && value[0] == '/') {
            found = value;
        }
    }
    return found;
}

std::vector<std::string> ReadProcessCommandLine() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string> arguments;
    size_t start = 0;
    // Each argument ends with a zero byte, and empty ones are kept: "a\0\0b\0" gives "a", "" and
    // "b".
    while (start < content.size()) {
        size_t end = content.find('\0', start);
        if (end == std::string::npos) end = content.size();
        arguments.push_back(content.substr(start, end - start));
        start = end + 1;
    }
    // Makes sure there is an argument 0 to assign to, even when nothing could be read.
    if (arguments.empty()) arguments.emplace_back();
    arguments[0] = ExecutablePath();
    return arguments;
}

}  // namespace

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_dir) return entry->pw_dir;
    return {};
}

std::string XdgConfigHome() { return XdgFolder("XDG_CONFIG_HOME", "/.config"); }

std::string XdgDataHome() { return XdgFolder("XDG_DATA_HOME", "/.local/share"); }

std::string CurrentUserName() {
    const passwd* entry = getpwuid(geteuid());
    return entry && entry->pw_name ? entry->pw_name : std::string();
}

std::string DocumentsFolder() {
    std::string home = HomeFolder();
    std::string folder = DocumentsFolderFromUserDirs(home);
    if (folder.empty()) {
        if (const char* value = std::getenv("XDG_DOCUMENTS_DIR"); value && value[0] == '/') folder = value;
    }
    if (folder.empty() && IsFolder(home + "/Documents")) folder = home + "/Documents";
    if (folder.empty()) folder = home;
    return WithoutTrailingSlash(folder);
}

void SetCommandLine(int argc, char** argv) {
    std::vector<std::string> arguments(argv, argv + argc);
    if (arguments.empty()) arguments.emplace_back();
    arguments[0] = ExecutablePath();
    SetCommandLine(arguments);
}

void SetCommandLine(const std::vector<std::string>& arguments) { CommandLineSlot() = arguments; }

// The reference is to the slot itself, so a later SetCommandLine changes what its holder sees.
const std::vector<std::string>& CommandLine() {
    std::optional<std::vector<std::string>>& arguments = CommandLineSlot();
    if (!arguments) arguments = ReadProcessCommandLine();
    return *arguments;
}

std::string ExecutablePath() {
    char buffer[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink writes no terminating zero, so the string is built from the returned length.
    return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

}  // namespace platform
