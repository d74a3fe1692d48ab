#pragma once
// The program's windows as start-up builds them, in a fresh home folder, with every
// message box recorded instead of shown. A test stores what it needs in the registry
// first, then starts the windows.

#include <QApplication>
#include <QString>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TestEnvironment.h"
#include "core/Miscella.h"
#include "platform/Desktop.h"
#include "platform/Registry.h"
#include "settings/SettingsStore.h"
#include "ui/MainWindow.h"
#include "ui/MessageBox.h"
#include "ui/OptionsDialog.h"

struct RecordedMessage {
    QString text;
    QString caption;
    MessageIcon icon;
};

using RegistryValues = std::vector<std::pair<std::string, std::string>>;

class SettingsFixture : public ::testing::Test {
protected:
    SettingsFixture() {
        platform::SetCommandLine({home_.File("program/folivant"), home_.File("base.trdb")});
        SetMessageBoxHandler([this](const QString& text, const QString& caption, MessageIcon icon) {
            messages_.push_back({text, caption, icon});
        });
    }

    ~SettingsFixture() override {
        delete App;
        App = nullptr;
        Opt = nullptr;
        SetMessageBoxHandler({});
        Miscella::RegRoot = platform::RegistryRoot::CurrentUser;
    }

    // The settings key with exactly these values.
    static void StoreSettings(const RegistryValues& values) {
        Miscella::CreateRegKey(SettingsKey);
        for (const auto& [name, text] : values) Miscella::WriteRegText(SettingsKey, name, text);
    }

    static std::optional<std::string> StoredSetting(const std::string& name) {
        return platform::RegistryReadValue(platform::RegistryRoot::CurrentUser, SettingsKey, name);
    }

    // The main window and the options dialog, shown as at start: the main window's first
    // showing loads the settings into the dialog.
    void StartWindows() {
        App = new TApp;
        Opt = new TOpt(App);
        App->show();
        QApplication::processEvents();
    }

    TempHome home_;
    std::vector<RecordedMessage> messages_;
};
