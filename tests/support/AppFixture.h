#pragma once
// The main window as the program builds it, shown on the offscreen platform in a fresh
// home folder, with every message box recorded instead of shown.

#include <QApplication>
#include <QFont>
#include <QTimer>
#include <QString>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "ProgramWindows.h"
#include "TestEnvironment.h"
#include "platform/Desktop.h"
#include "platform/File.h"
#include "ui/ApplicationTitle.h"
#include "ui/MessageBox.h"
#include "logic/reading/BookOpening.h"
#include "ui/StatusPanels.h"
#include "viewer/widget/BookViewer.h"

struct RecordedMessage {
    QString text;
    QString caption;
    MessageIcon icon;
};

// Lays the window out at a width where none of the short test lines wraps.
class AppFixture : public ::testing::Test, protected ProgramWindows {
protected:
    explicit AppFixture(std::vector<std::string> arguments = {}) : databasePath_(home_.File("base.trdb")) {
        if (arguments.empty()) arguments = {"/usr/bin/folivant", databasePath_};
        platform::SetCommandLine(arguments);
        SetMessageBoxHandler([this](const QString& text, const QString& caption, MessageIcon icon) {
            messages_.push_back({text, caption, icon});
        });
        InstallErrorBox();
        SetApplicationTitle(QStringLiteral("Просмотр"));
        BuildProgram();
        App->Viewer->SetTextFont(QFont(QStringLiteral("DejaVu Sans"), 10));
        App->resize(900, 700);
        ShowMainWindow();
    }

    ~AppFixture() override {
        platform::File::SetFaultHook({});
        DropProgram();
        SetMessageBoxHandler({});
    }

    // The book at path opened as «Новая книга» opens it once the dialog is answered.
    void OpenBook(const std::string& path) { ::OpenBook(State(), *App, path); }
    std::string TopLineText() const { return App->Viewer->LineText(App->Viewer->TopLine()).toStdString(); }
    std::string PanelText(int index) const { return App->Stat->PanelText(index).toStdString(); }

    TempHome home_;
    std::string databasePath_;
    std::vector<RecordedMessage> messages_;
};

// A plain-text book in UTF-8, one short line a paragraph.
inline std::string WriteBook(const TempHome& home, const std::string& name, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    const std::string path = home.File(name);
    WriteFileText(path, text);
    return path;
}

// "Строка 0" .. "Строка count-1".
inline std::vector<std::string> NumberedLines(int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) lines.push_back("Строка " + std::to_string(i));
    return lines;
}

// A command that shows a dialog modally returns once the dialog is closed: this closes it as
// soon as it is shown.
inline void CloseTheDialogOnceShown() {
    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
    });
}
