#pragma once
// The main window TApp and its one instance App: menu bar, toolbar, the viewer with the
// position scroll bar at its right, the three-panel status bar, and the command table.
// Event handlers are named after the control and the event, or after the command with
// "Execute"; each is defined in the file of the logic it belongs to (opening a book,
// start-up, navigation, appearance, database selection, ...).

#include <QAction>
#include <QMainWindow>
#include <QString>

#include "ui/PositionScrollBar.h"

class BookViewer;
class StatusPanels;
class CommandBar;
class FindDialog;
class OpenFileDialog;
class FontDialog;
class ColorDialog;
class QMenuBar;
class QToolBar;
class WindowPlacement;

// How the toolbar's items show their captions: those marked to show one, or none at all.
enum class CaptionMode { Selective, None };

class TApp : public QMainWindow {
    Q_OBJECT
public:
    explicit TApp(QWidget* parent = nullptr);
    ~TApp() override;

    // Controls, named as the program's logic refers to them.
    QMenuBar* MenuBar = nullptr;
    QToolBar* SBar = nullptr;
    StatusPanels* Stat = nullptr;
    PositionScrollBar* ScView = nullptr;
    BookViewer* Viewer = nullptr;
    FindDialog* FindDlg = nullptr;
    OpenFileDialog* OpenTXTDlg = nullptr;
    OpenFileDialog* OpenBRDlg = nullptr;
    OpenFileDialog* NewBRDlg = nullptr;
    FontDialog* FontDlg = nullptr;
    ColorDialog* ColorDlg = nullptr;
    // The window's outer bounds and state, frame included, as the view header holds them.
    WindowPlacement* Placement = nullptr;

    // The command table.
    QAction* OpenTextFile = nullptr;
    QAction* NewDatabase = nullptr;
    QAction* NewBkColor = nullptr;
    QAction* ShowOptions = nullptr;
    QAction* OpenDatabase = nullptr;
    QAction* FindWords = nullptr;
    QAction* Bookmarks = nullptr;
    QAction* FontOptions = nullptr;
    QAction* AllMyBooks = nullptr;
    QAction* GrowFont = nullptr;
    QAction* ShrinkFont = nullptr;
    QAction* OpEdittt = nullptr;

    void SetToolBarCaptionMode(CaptionMode mode);
    CaptionMode ToolBarCaptionMode() const;

    // Window events (start-up and shutdown).
    void FormCreate();
    void FormShow();
    void FormClose();

    // Navigation and search.
    void ScViewScroll(ScrollCode scrollCode, int scrollPos);
    void ViewerEnter();
    void ViewerWheel(int steps);
    void ViewerRelaid();
    void FindDlgFind();

    // Command handlers.
    void OpenTextFileExecute();
    void NewDatabaseExecute();
    void NewBkColorExecute();
    void ShowOptionsExecute();
    void OpenDatabaseExecute();
    void FindWordsExecute();
    void BookmarksExecute();
    void FontOptionsExecute();
    void AllMyBooksExecute();
    void GrowFontExecute();
    void ShrinkFontExecute();
    void OpEditttExecute();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    void CreateCentralArea();
    void CreateDialogs();
    void WireSignals();
    // The third status panel names the database in use.
    void ShowDatabaseInStatusBar();

    bool shown_ = false;
    int sessionCount_ = 0;  // the command table's session count (usage data of the menus)
    CaptionMode captionMode_ = CaptionMode::Selective;
};

extern TApp* App;
