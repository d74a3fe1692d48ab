#pragma once
// Helpers shared by the test programs.

#include <cstdint>
#include <string>
#include <vector>

// A fresh temporary folder that is HOME, XDG_CONFIG_HOME (home/.config), XDG_DATA_HOME
// (home/.local/share) and the documents folder (home/Documents) while it lives; the old
// values come back and the folder is removed when it goes.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::string& Path() const { return path_; }
    std::string Documents() const { return path_ + "/Documents"; }
    // A path inside the home folder.
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
    std::vector<std::pair<std::string, std::string>> saved_;  // variable, old value ("\x01" = unset)
};

std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::string ReadFileText(const std::string& path);
void WriteFileText(const std::string& path, const std::string& text);
// A fixture of tests/data.
std::string TestDataPath(const std::string& name);
