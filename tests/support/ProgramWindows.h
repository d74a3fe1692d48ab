#pragma once
// The program's state object as the window tests hold it: built whole, as start-up builds
// it, with its windows under their designed names, and dropped again.

#include <QApplication>
#include <memory>

#include "ui/BookShelfDialog.h"
#include "ui/BookmarksDialog.h"
#include "ui/MainWindow.h"
#include "ui/OptionsDialog.h"
#include "ui/Program.h"

class ProgramWindows {
protected:
    // The four windows built afresh, as at start-up; the main window not shown yet.
    void BuildProgram() {
        program_ = std::make_unique<Program>();
        App = program_->App;
        Opt = program_->Opt;
        ManageBRMK = program_->ManageBRMK;
        BookSh = program_->BookSh;
    }
    void DropProgram() {
        program_.reset();
        App = nullptr;
        Opt = nullptr;
        ManageBRMK = nullptr;
        BookSh = nullptr;
    }
    // Shown and active, with the events of its first showing handled.
    void ShowMainWindow() {
        App->show();
        QApplication::setActiveWindow(App);
        QApplication::processEvents();
    }
    ReaderState& State() { return program_->State; }

    std::unique_ptr<Program> program_;
    TApp* App = nullptr;
    TOpt* Opt = nullptr;
    TManageBRMK* ManageBRMK = nullptr;
    TBookSh* BookSh = nullptr;
};
