#pragma once
// The main window as start-up builds it, shown and active on the offscreen platform, in a
// fresh home folder with the first-run options, its database named on the command line,
// and every message box and file dialog answered by the test.

#include <QApplication>
#include <QString>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "ProgramWindows.h"
#include "TestEnvironment.h"
#include "logic/reading/BookOpening.h"
#include "logic/settings/SettingsStore.h"
#include "platform/Desktop.h"
#include "ui/ApplicationTitle.h"
#include "ui/ColorDialog.h"
#include "ui/FontDialog.h"
#include "ui/MessageBox.h"
#include "ui/OpenFileDialog.h"

class WindowTest : public ::testing::Test, protected ProgramWindows {
protected:
    WindowTest() {
        platform::SetCommandLine({"/usr/bin/folivant", home_.File("base.trdb")});
        SetMessageBoxHandler([this](const QString& text, const QString&, MessageIcon) { messages_ << text; });
        OpenFileDialog::SetAnswerer([](const OpenFileDialog&) { return std::nullopt; });
        WriteFirstRunSettings(platform::RegistryRoot::CurrentUser);
        SetApplicationTitle(QStringLiteral("Просмотр"));
        BuildWindows();
    }

    ~WindowTest() override {
        DropWindows();
        FontDialog::SetAnswerer({});
        ColorDialog::SetAnswerer({});
        OpenFileDialog::SetAnswerer({});
        SetMessageBoxHandler({});
    }

    // A new run: the windows built afresh, as at start-up.
    void BuildWindows() {
        BuildProgram();
        ShowMainWindow();
    }

    void DropWindows() { DropProgram(); }

    // A plain-text book of the given paragraphs, opened in the window.
    void OpenBookOf(const std::vector<std::string>& paragraphs) {
        std::string text;
        for (const std::string& paragraph : paragraphs) text += paragraph + "\n";
        const std::string path = home_.Documents() + "/book.txt";
        WriteFileText(path, text);
        OpenBook(State(), *App, path);
    }

    TempHome home_;
    QStringList messages_;
};
