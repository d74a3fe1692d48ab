#pragma once
// What the window logic needs of the main window, and the main window alone provides: the
// viewer, the position bar, the status panels, the caption, the controls that are locked
// while the book changes, the dialogs that ask, and the message box. TApp implements it.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <Qt>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class BookViewer;

// The main window's controls that the logic locks and unlocks.
enum class WindowControl { Viewer, PositionBar, ToolBar, MenuBar };

// The file dialogs of the main window.
enum class FileChoice { Book, ExistingDatabase, NewDatabase };

enum class MessageIcon { Information, Warning, Error };

struct FontChoice {
    QFont font;
    QColor color;  // invalid: the automatic (window-text) colour
};

class ReaderWindow {
public:
    virtual BookViewer& TextViewer() = 0;

    // The position bar ScView: the reading position and its range.
    virtual int32_t Position() const = 0;
    virtual int32_t MaximumPosition() const = 0;
    virtual void SetPositionRange(int32_t position, int32_t minimum, int32_t maximum) = 0;
    virtual void SetPosition(int32_t position) = 0;
    // The keyboard drives the position bar from here on.
    virtual void FocusPositionBar() = 0;

    // The status panels Stat, 0 to 2.
    virtual void SetPanelText(int panel, const QString& text) = 0;
    // The caption and the application title (the text on the task bar).
    virtual QString Caption() const = 0;
    virtual void SetCaption(const QString& caption) = 0;
    virtual QString ApplicationTitle() const = 0;
    virtual void SetApplicationTitle(const QString& title) = 0;

    virtual bool ControlEnabled(WindowControl control) const = 0;
    virtual void SetControlEnabled(WindowControl control, bool enabled) = 0;
    virtual void SetControlCursor(WindowControl control, Qt::CursorShape shape) = 0;
    // Paints the control now, before a long step blocks the event loop.
    virtual void RepaintControl(WindowControl control) = 0;
    // The six commands that need a book: background, search, font, the two size steps and
    // the bookmarks.
    virtual void EnableBookCommands() = 0;

    // The window's outer bounds (frame included) and state, as the view header keeps them.
    virtual QRect OuterBounds() const = 0;
    virtual bool IsMaximized() const = 0;
    virtual void PlaceNormal(const QRect& outer) = 0;
    virtual void Maximize() = 0;

    // The dialogs that ask; nothing when the user cancelled.
    virtual std::optional<std::string> ChooseFile(FileChoice choice, const std::string& initialDir) = 0;
    virtual std::optional<FontChoice> ChooseFont(const FontChoice& current) = 0;
    virtual std::optional<QColor> ChooseColor(const QColor& current) = 0;
    // Closes the find dialog FindDlg.
    virtual void CloseFindDialog() = 0;

    virtual void ShowMessage(const QString& text, const QString& caption, MessageIcon icon) = 0;
    // Runs step behind the command boundary: an exception that leaves it is reported as the
    // application's error report. True when it ended normally.
    virtual bool RunGuarded(const std::function<void()>& step) = 0;

protected:
    ~ReaderWindow() = default;
};
