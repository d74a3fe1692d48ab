#pragma once
// The main window as start-up builds it, shown and active on the offscreen platform, in a
// fresh home folder with the first-run options, its database named on the command line,
// and every message box and file dialog answered by the test.

#include <QApplication>
#include <QString>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "core/window/BookOpening.h"
#include "platform/Desktop.h"
#include "settings/SettingsStore.h"
#include "ui/ApplicationTitle.h"
#include "ui/ColorDialog.h"
#include "ui/FontDialog.h"
#include "ui/MainWindow.h"
#include "ui/MessageBox.h"
#include "ui/OpenFileDialog.h"
#include "ui/OptionsDialog.h"

class WindowTest : public ::testing::Test {
protected:
    WindowTest() {
        platform::SetCommandLine({"/usr/bin/folivant", home_.File("base.trdb")});
        SetMessageBoxHandler([this](const QString& text, const QString&, MessageIcon) { messages_ << text; });
        OpenFileDialog::SetAnswerer([](const OpenFileDialog&) { return std::nullopt; });
        WriteFirstRunSettings();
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
        App = new TApp;
        Opt = new TOpt(App);
        App->show();
        QApplication::setActiveWindow(App);
        QApplication::processEvents();
    }

    void DropWindows() {
        delete App;
        App = nullptr;
        Opt = nullptr;
    }

    // A plain-text book of the given paragraphs, opened in the window.
    void OpenBookOf(const std::vector<std::string>& paragraphs) {
        std::string text;
        for (const std::string& paragraph : paragraphs) text += paragraph + "\n";
        const std::string path = home_.Documents() + "/book.txt";
        WriteFileText(path, text);
        OpenBook(path);
    }

    TempHome home_;
    QStringList messages_;
};
