// The registry store's parser on a store file of any bytes, through the routines that read
// and change it: nothing crashes, a value written reads back as written, a value that
// could be read before another is written is still there after it, and a file that cannot
// be parsed is kept as a ".bad" copy before it is replaced.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "platform/Registry.h"

namespace {

using platform::RegistryRoot;

const char kSettingsKey[] = "SOFTWARE\\Kestrova\\Folivant\\1.0";
const char kKeptValue[] = "Подписи";
const char kWrittenValue[] = "МаксЛинн";
const size_t kWrittenTextSize = 12;  // the input's last bytes are the text written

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
    }
    return 0;
}
