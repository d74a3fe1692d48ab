#pragma once
// The main window TApp, the program's App: menu bar, toolbar, the viewer with the
// position scroll bar at its right, the three-panel status bar, and the command table.
// Event handlers are named after the control and the event, or after the command with
// "Execute"; each is a thin call into the window logic (src/logic), which reaches the
// window back through ReaderWindow.

#include <QAction>
#include <QMainWindow>
#include <QString>
#include <vector>

#include "logic/ReaderWindow.h"
#include "ui/PositionScrollBar.h"

class Program;
class BookViewer;
class StatusPanels;
class FindDialog;
class OpenFileDialog;
class FontDialog;
class ColorDialog;
class QMenuBar;
class QToolBar;
class WindowPlacement;
class ViewerFontWarmUp;

// How the toolbar's items show their captions: those marked to show one, or none at all.
enum class CaptionMode { Selective, None };

class TApp : public QMainWindow, public ReaderWindow {
    Q_OBJECT
public:
    explicit TApp(Program& program);
    ~TApp() override;

    // The fonts the window draws its bars and panels in.
    static std::vector<QFont> FontsAtStart();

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
    // The viewer's fonts made ready while the window waits for its first book.
    ViewerFontWarmUp* ViewerFonts = nullptr;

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
    // A book dropped onto the window (a file from a file manager) opens as if chosen with F2.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // ReaderWindow: what the window logic asks of the window.
    BookViewer& TextViewer() override;
    int32_t Position() const override;
    int32_t MaximumPosition() const override;
    void SetPositionRange(int32_t position, int32_t minimum, int32_t maximum) override;
    void SetPosition(int32_t position) override;
    void FocusPositionBar() override;
    void SetPanelText(int panel, const QString& text) override;
    QString Caption() const override;
    void SetCaption(const QString& caption) override;
    QString ApplicationTitle() const override;
    void SetApplicationTitle(const QString& title) override;
    bool ControlEnabled(WindowControl control) const override;
    void SetControlEnabled(WindowControl control, bool enabled) override;
    void SetControlCursor(WindowControl control, Qt::CursorShape shape) override;
    void RepaintControl(WindowControl control) override;
    void EnableBookCommands() override;
    QRect OuterBounds() const override;
    bool IsMaximized() const override;
    void PlaceNormal(const QRect& outer) override;
    void Maximize() override;
    std::optional<std::string> ChooseFile(FileChoice choice, const std::string& initialDir) override;
    std::optional<FontChoice> ChooseFont(const FontChoice& current) override;
    std::optional<QColor> ChooseColor(const QColor& current) override;
    void CloseFindDialog() override;
    void ShowMessage(const QString& text, const QString& caption, MessageIcon icon) override;
    bool RunGuarded(const std::function<void()>& step) override;
    QWidget* Control(WindowControl control) const;

    // The steps of the window's creation. The status bar and the menu bar's item padding,
    // which need the fonts at once, come last, so that the others run while the fonts are
    // still being read (ui/FontWarmUp).
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateCentralArea();
    void CreateDialogs();
    void CreateStatusBar();
    void FitMenuBarItems();
    void WireSignals();

    Program& program_;
    std::optional<std::string> bookOnCommandLine_;  // opened once the window shows
    bool shown_ = false;
    int sessionCount_ = 0;  // the command table's session count (usage data of the menus)
    CaptionMode captionMode_ = CaptionMode::Selective;
};
