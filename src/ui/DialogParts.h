#pragma once
// Pieces that the dialogs share: the fixed window with its font, its place in the middle
// of the screen, buttons, the order of the keyboard focus, and a single-selection list
// whose refill leaves nothing selected and whose double-click counts wherever it falls.

#include <QListWidget>
#include <QString>
#include <Qt>
#include <initializer_list>
#include <string>

class QDialog;
class QMouseEvent;
class QPushButton;
class QRect;
class QWidget;

// A list whose double-click with the left button is one event wherever it falls inside
// the list, on an item or in the empty part below the items, where a press keeps the
// selection as it is; the event comes after the click has selected what it selects.
class ListBox : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;

signals:
    void DoubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// A window of fixed client size with a caption, a close box and the dialog font
// ("MS Sans Serif", 8 points, the font the fixed layouts are made for); kind is Qt::Tool
// for a tool window with a small caption bar, Qt::Dialog for a normal one.
void SetUpFixedDialog(QDialog& dialog, Qt::WindowType kind, const QString& caption, int width, int height);
// Moves the window so that it stands in the middle of the work area of the main window's
// screen.
void CentreOnScreen(QWidget& window);

// A push button at geometry. The dialogs have no default button: Enter in a list never
// presses one (it would delete a bookmark).
QPushButton* MakeButton(QWidget* parent, const QString& caption, const QRect& geometry);
// Tab moves the keyboard focus through the widgets in this order.
void SetTabChain(std::initializer_list<QWidget*> widgets);
// A list box with single selection at geometry.
ListBox* MakeSingleSelectionList(QWidget* parent, const QRect& geometry);
// Adds an item of the list boxes' item height, 13 pixels, showing text and keeping the path
// of its book beside it as bytes (under Qt::UserRole): a path that is not UTF-8 has no text
// that would give its bytes back.
void AddListItem(QListWidget& list, const QString& text, const std::string& path);
// The path kept beside an item's text.
std::string ItemPath(const QListWidgetItem& item);
// Neither a selected nor a current item afterwards, so that the first key press in the
// list selects its first item.
void ForgetSelection(QListWidget& list);
// The row of the selected item, -1 when none is selected.
int SelectedRow(const QListWidget& list);
