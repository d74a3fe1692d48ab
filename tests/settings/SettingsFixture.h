#pragma once
// The program's windows as start-up builds them, in a fresh home folder, with every
// message box recorded instead of shown. A test stores what it needs in the registry
// first, then starts the windows.

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QString>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ProgramWindows.h"
#include "TestEnvironment.h"
#include "core/Miscella.h"
#include "logic/settings/SettingsStore.h"
#include "platform/Desktop.h"
#include "platform/Registry.h"
#include "ui/MessageBox.h"

struct RecordedMessage {
    QString text;
    QString caption;
    MessageIcon icon;
};

using RegistryValues = std::vector<std::pair<std::string, std::string>>;

// A copy of the stand-in program, which records how it was started in "arguments.txt"
// beside itself.
inline void InstallStandIn(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::copy_file(RECORD_ARGUMENTS_PROGRAM, path);
}

// What the stand-in recorded in its folder: its working folder, then its arguments;
// empty when it did not run within ten seconds.
inline std::vector<std::string> WaitForRecord(const std::string& folder) {
    const std::string path = folder + "/arguments.txt";
    QElapsedTimer timer;
    timer.start();
    while (!std::filesystem::exists(path) && timer.elapsed() < 10000) QThread::msleep(10);
    std::vector<std::string> record;
    if (!std::filesystem::exists(path)) return record;
    const std::string text = ReadFileText(path);
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\0', start);
        record.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return record;
}

class SettingsFixture : public ::testing::Test, protected ProgramWindows {
protected:
    SettingsFixture() {
        platform::SetCommandLine({home_.File("program/folivant"), home_.File("base.trdb")});
        SetMessageBoxHandler([this](const QString& text, const QString& caption, MessageIcon icon) {
            messages_.push_back({text, caption, icon});
        });
    }

    ~SettingsFixture() override {
        DropProgram();
        SetMessageBoxHandler({});
    }

    // The settings key with exactly these values.
    static void StoreSettings(const RegistryValues& values) {
        Miscella::CreateRegKey(platform::RegistryRoot::CurrentUser, SettingsKey);
        for (const auto& [name, text] : values)
            Miscella::WriteRegText(platform::RegistryRoot::CurrentUser, SettingsKey, name, text);
    }

    static std::optional<std::string> StoredSetting(const std::string& name) {
        return platform::RegistryReadValue(platform::RegistryRoot::CurrentUser, SettingsKey, name);
    }

    // The main window and the options dialog, shown as at start: the main window's first
    // showing loads the settings into the dialog.
    void StartWindows() {
        BuildProgram();
        App->show();
        QApplication::processEvents();
    }

    TempHome home_;
    std::vector<RecordedMessage> messages_;
};
