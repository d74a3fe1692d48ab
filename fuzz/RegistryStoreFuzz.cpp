// The registry store's parser on a store file of any bytes, through the routines that read
// and change it: nothing crashes, a value written reads back as written, a value that
// could be read before another is written is still there after it, a store that is
// rewritten keeps every line but the one of the written value, in order, and a file that
// cannot be read at all is kept as a ".bad" copy before it is replaced.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/Registry.h"
#include "platform/TextCase.h"

namespace {

using platform::RegistryRoot;

const char kSettingsKey[] = "SOFTWARE\\Kestrova\\Folivant\\1.0";
const char kKeptValue[] = "Подписи";
const char kWrittenValue[] = "МаксЛинн";
const size_t kWrittenTextSize = 12;  // the input's last bytes are the text written

// The lines without their ends and the returns before them (a last line without an end
// gains one, "\r\n" in a store of such lines, when a line goes behind it).
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        while (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
        start = end + 1;
    }
    return lines;
}

// The line holds the name in some letter case (Cyrillic letters keep their byte length).
bool NamesIt(const std::string& line, const std::string& name) {
    for (size_t i = 0; i + name.size() <= line.size(); ++i)
        if (platform::EqualIgnoringCase(line.substr(i, name.size()), name)) return true;
    return false;
}

// Every line of the original, but those that name the value, is among the lines of the
// rewritten text, in the same order.
bool KeepsTheOtherLines(const std::string& original, const std::string& rewritten, const std::string& valueName) {
    const std::vector<std::string> lines = Lines(rewritten);
    size_t next = 0;
    for (const std::string& line : Lines(original)) {
        if (NamesIt(line, valueName)) continue;
        while (next < lines.size() && lines[next] != line) ++next;
        if (next == lines.size()) return false;
        ++next;
    }
    return true;
}

void UseScratchHome() {
    const std::string& home = ScratchFolder();
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool homeSet = (UseScratchHome(), true);
    (void)homeSet;
    const std::string path = platform::RegistryFilePath(RegistryRoot::CurrentUser);
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    WriteWholeFile(path, data, size);
    const std::string original(reinterpret_cast<const char*>(data), size);

    const std::optional<std::string> kept =
        platform::RegistryReadValue(RegistryRoot::CurrentUser, kSettingsKey, kKeptValue);
    const bool keyExisted = platform::RegistryKeyExists(RegistryRoot::CurrentUser, kSettingsKey);
    FUZZ_REQUIRE(!kept || keyExisted);
    platform::RegistryReadValue(RegistryRoot::CurrentUser, "", "");
    FUZZ_REQUIRE(ReadWholeFile(path) == original);

    const std::string text = original.substr(size - std::min(size, kWrittenTextSize));
    FUZZ_REQUIRE(platform::RegistryCreateKey(RegistryRoot::CurrentUser, kSettingsKey));
    FUZZ_REQUIRE(platform::RegistryWriteValue(RegistryRoot::CurrentUser, kSettingsKey, kWrittenValue, text));
    FUZZ_REQUIRE(platform::RegistryReadValue(RegistryRoot::CurrentUser, kSettingsKey, kWrittenValue) == text);
    FUZZ_REQUIRE(platform::RegistryReadValue(RegistryRoot::CurrentUser, kSettingsKey, kKeptValue) == kept);

    const std::string badCopy = path + ".bad";
    if (std::filesystem::exists(badCopy)) {
        FUZZ_REQUIRE(ReadWholeFile(badCopy) == original);
        FUZZ_REQUIRE(!keyExisted);
    } else {
        FUZZ_REQUIRE(KeepsTheOtherLines(original, ReadWholeFile(path), kWrittenValue));
    }
    return 0;
}
