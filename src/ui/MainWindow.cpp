/*
 * Builds the main window and joins it to the reading logic. The constructor turns the command
 * table into actions, puts them into menus and toolbar, creates the viewer, scroll bar, dialogs
 * and status bar, connects the signals and then runs FormCreate. Most commands and window events
 * go straight to functions that take the window; the methods in the last part let such code move
 * the position, set texts or ask for a file, font or colour. Signal handlers, and the work done on
 * showing, closing and dropping, run behind RunHandler or Guarded, so that errors are reported
 * there.
 */
#include "ui/MainWindow.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QFile>
#include <cstdlib>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "logic/bookmarks/DatabaseSelection.h"
#include "logic/reading/Appearance.h"
#include "logic/reading/BookOpening.h"
#include "logic/reading/Lifetime.h"
#include "logic/reading/Navigation.h"
#include "logic/settings/OutsidePrograms.h"
#include "text/PathText.h"
#include "ui/AccessKeys.h"
#include "ui/ApplicationTitle.h"
#include "ui/BookShelfDialog.h"
#include "ui/BookmarksDialog.h"
#include "ui/ColorDialog.h"
#include "ui/CommandBoundary.h"
#include "ui/CommandIcons.h"
#include "ui/CommandMenu.h"
#include "ui/FindDialog.h"
#include "ui/FontDialog.h"
#include "ui/MenuUsage.h"
#include "ui/MessageBox.h"
#include "ui/NoToolTip.h"
#include "ui/OpenFileDialog.h"
#include "ui/OptionsDialog.h"
#include "ui/ProductName.h"
#include "ui/Program.h"
#include "ui/StatusPanels.h"
#include "ui/ViewerFontWarmUp.h"
#include "ui/WindowPlacement.h"
#include "viewer/widget/BookViewer.h"

namespace {
// The designed size: outside, frame included, under a window manager; the client area alone
// without one.
constexpr QSize kOuterSize(630, 360);
constexpr QSize kClientSize(622, 333);
const char* const kWindowFontName = "MS Sans Serif";
const char* const kMenuFontName = "Tahoma";
constexpr int kFontPointSize = 8;
// The bar's whole height, its one-pixel bottom line included; MenuBarStyle subtracts that line.
constexpr int kMenuBarHeight = 24;
constexpr int kToolBarHeight = 26;

const char* const kBookFilter =
    "Текст (*.txt)|*.txt|Текст с форматированием (*.rtf)|*.rtf|Книга FB2 (*.fb2 *.fb2.zip)|*.fb2;*.fb2.zip|"
    "Книга EPUB (*.epub)|*.epub|Все книги (*.txt *.rtf *.fb2 *.fb2.zip *.epub)|*.txt;*.rtf;*.fb2;*.fb2.zip;*.epub";
const char* const kDatabaseFilter = "БД закладок (*.trdb)|*.trdb";

// The command table, in the order it holds the commands.
struct CommandSpec {
    // Names the TApp member that holds the action: CreateActions fills it, and the menus, the
    // toolbar and WireSignals read the action back through it.
    QAction* TApp::*action;
    const char* name;
    const char* category;
    const char* caption;
    QKeyCombination shortcut;  // none when default-constructed
    int icon;                  // index into the image list
    // False for the commands that need an open book; EnableBookCommands lists the same six, so a
    // new one of this kind belongs in both places.
    bool enabledAtStart;
    void (TApp::*handler)();
};
// clang-format off
const CommandSpec kCommands[] = {
    {&TApp::OpenTextFile, "OpenTextFile", "Файл", "Новая книга", Qt::Key_F2, 2, true, &TApp::OpenTextFileExecute},
    {&TApp::NewDatabase, "NewDatabase", "Файл", "Новая БД закладок", Qt::Key_F3, 0, true, &TApp::NewDatabaseExecute},
    {&TApp::NewBkColor, "NewBkColor", "Текст", "Фон", Qt::CTRL | Qt::Key_B, 4, false, &TApp::NewBkColorExecute},
    {&TApp::ShowOptions, "ShowOptions", "?", "Опции", Qt::Key_F1, 7, true, &TApp::ShowOptionsExecute},
    {&TApp::OpenDatabase, "OpenDatabase", "Файл", "Открыть БД закладок", Qt::Key_F4, 1, true, &TApp::OpenDatabaseExecute},
    {&TApp::FindWords, "FindWords", "Текст", "Поиск", Qt::CTRL | Qt::Key_S, 6, false, &TApp::FindWordsExecute},
    {&TApp::Bookmarks, "Bookmarks", "Закладки", "Закладки", Qt::CTRL | Qt::Key_Insert, 5, false, &TApp::BookmarksExecute},
    {&TApp::FontOptions, "FontOptions", "Текст", "Шрифт", Qt::CTRL | Qt::Key_F, 3, false, &TApp::FontOptionsExecute},
    {&TApp::AllMyBooks, "AllMyBooks", "Закладки", "Книжный шкаф", Qt::CTRL | Qt::Key_A, 8, true, &TApp::AllMyBooksExecute},
    {&TApp::GrowFont, "GrowFont", "Текст", "Увеличить шрифт", QKeyCombination(), 10, false, &TApp::GrowFontExecute},
    {&TApp::ShrinkFont, "ShrinkFont", "Текст", "Уменьшить шрифт", QKeyCombination(), 9, false, &TApp::ShrinkFontExecute},
    {&TApp::OpEdittt, "OpEdittt", "Текст", "Открыть в редактор", QKeyCombination(), 11, true, &TApp::OpEditttExecute},
};
// clang-format on

// The toolbar's items from the left; a null command is a separator. showCaption: the item
// shows its caption beside its icon in the selective caption mode.
struct ToolBarItemSpec {
    QAction* TApp::*command;
    bool showCaption;
};
// clang-format off
const ToolBarItemSpec kToolBarItems[] = {
    {&TApp::NewDatabase, false}, {&TApp::OpenDatabase, false}, {nullptr, false},
    {&TApp::OpenTextFile, true}, {&TApp::Bookmarks, true},     {&TApp::AllMyBooks, false},
    {nullptr, false},            {&TApp::FindWords, false},    {nullptr, false},
    {&TApp::OpEdittt, false},    {&TApp::GrowFont, false},     {&TApp::ShrinkFont, false},
    {&TApp::FontOptions, true},  {&TApp::NewBkColor, true},    {nullptr, false},
    {&TApp::ShowOptions, true},
};
// clang-format on
const char* const kShowCaptionProperty = "showCaption";

// The menus and their entries with the usage values stored with the command table; a null
// command is a separator.
struct MenuEntrySpec {
    QAction* TApp::*command;
    // Handed to the menu together with sessionCount_, for separators as well as commands.
    int lastSession;
    bool showCaption;
};
struct MenuSpec {
    const char* title;
    std::vector<MenuEntrySpec> entries;
};
const MenuSpec kMenus[] = {
    {"Файл", {{&TApp::OpenTextFile, 0, true}, {&TApp::NewDatabase, 0, true}, {&TApp::OpenDatabase, 0, true}}},
    {"Закладки", {{&TApp::Bookmarks, 0, true}, {&TApp::AllMyBooks, 0, true}}},
    {"Текст",
     {{&TApp::NewBkColor, 0, true},
      {&TApp::FindWords, 0, true},
      {&TApp::FontOptions, 0, true},
      {&TApp::GrowFont, 6, true},
      {&TApp::ShrinkFont, 6, true},
      {nullptr, 6, false},
      {&TApp::OpEdittt, 6, false}}},
    {"?", {{&TApp::ShowOptions, 0, true}}},
};

// The colour map of the bars: hovered items in the highlight colour, a pressed button in
// the button face; each bar ends in a line at its bottom. %1 is the highlight colour.
const QColor kHighlightColor(226, 225, 219);
const char* const kToolBarStyle =
    "QToolBar { border: none; border-bottom: 1px solid palette(mid); spacing: 0px; padding: 0px; }"
    "QToolBar::separator { width: 1px; margin: 3px 3px; background: palette(mid); }"
    "QToolButton { border: 1px solid transparent; padding: 1px; margin: 0px; }"
    "QToolButton:hover { background-color: %1; border-color: palette(mid); }"
    "QToolButton:pressed { background-color: palette(button); }";
// %2 and %3: the padding above and below an item's caption, so that the items fill the
// bar above its line.
const char* const kMenuBarStyle =
    "QMenuBar { border: none; border-bottom: 1px solid palette(mid); spacing: 0px; }"
    "QMenuBar::item { padding: %2px 6px %3px 6px; background: transparent; }"
    "QMenuBar::item:selected { background-color: %1; }";

// QString::arg replaces the lowest-numbered marker, so %1 becomes the colour and the menu bar's %2
// and %3 are left for MenuBarStyle to fill.
QString BarStyle(const char* style) { return QString::fromLatin1(style).arg(kHighlightColor.name()); }

// The file of a drop: the first local file it carries, as the bytes of its path.
std::optional<std::string> DroppedFile(const QMimeData* data) {
    // Nothing comes back when the drop has no URLs or only remote ones; with several local files
    // the first wins and the rest are ignored.
    if (!data || !data->hasUrls()) return std::nullopt;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return QFile::encodeName(url.toLocalFile()).toStdString();
    return std::nullopt;
}

// Used wherever these fonts are set and also by FontsAtStart, so the fonts looked up ahead are the
// ones the window draws with.
QFont WindowFont() { return QFont(QString::fromLatin1(kWindowFontName), kFontPointSize); }
QFont MenuFont() { return QFont(QString::fromLatin1(kMenuFontName), kFontPointSize); }

QString MenuBarStyle(const QFont& font) {
    // Shares out the height the text leaves free. A font 14 pixels high leaves 24 - 1 - 14 = 9,
    // split into 4 above and 5 below, so an odd pixel is not lost; a font taller than 23 gets no
    // padding.
    const int padding = std::max(0, kMenuBarHeight - 1 - QFontMetrics(font).height());
    return BarStyle(kMenuBarStyle).arg(padding / 2).arg(padding - padding / 2);
}
}  // namespace

// The order of the steps matters: the menus and the toolbar use the actions, the central area
// takes over the window's font, and WireSignals needs the actions, the viewer, the scroll bar and
// the find dialog. FormCreate comes last because it hands the window to StartUp, which may use it
// only once its parts exist.
TApp::TApp(Program& program) : program_(program) {
    // Set before CreateMenus, which passes it to each menu.
    sessionCount_ = kStoredSessionCount + 1;

    setWindowTitle(QStringLiteral("(%1) %2").arg(kProductName, QString::fromUtf8(kProductFullName)));
    setWindowIcon(ProgramIcon());
    setWindowIconText(ApplicationTitle());
    setFont(WindowFont());
    // Gives the window the colour of button faces as its background.
    QPalette buttonFace = palette();
    buttonFace.setColor(QPalette::Window, buttonFace.color(QPalette::Button));
    setPalette(buttonFace);
    setContextMenuPolicy(Qt::PreventContextMenu);  // no menu for hiding the bars
    setAcceptDrops(true);
    Placement = new WindowPlacement(this, kClientSize, kOuterSize);
    ViewerFonts = new ViewerFontWarmUp(this);

    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateCentralArea();
    CreateDialogs();
    CreateStatusBar();
    FitMenuBarItems();
    WireSignals();

    RunHandler([this] { FormCreate(); });
}

// Deletes the dialogs that are held by plain pointer. FindDlg is not among them: it is a QDialog
// made with this window as its parent, and Qt deletes child objects with their parent.
TApp::~TApp() {
    delete OpenTXTDlg;
    delete OpenBRDlg;
    delete NewBRDlg;
    delete FontDlg;
    delete ColorDlg;
}

std::vector<QFont> TApp::FontsAtStart() { return {WindowFont(), MenuFont()}; }

void TApp::CreateActions() {
    for (const CommandSpec& spec : kCommands) {
        auto* action = new QAction(CommandIcon(spec.icon), QString::fromUtf8(spec.caption), this);
        action->setObjectName(QString::fromLatin1(spec.name));
        action->setProperty("category", QString::fromUtf8(spec.category));
        // Three commands, GrowFont, ShrinkFont and OpEdittt, have no key in the table and are
        // reached through the menus and the toolbar.
        if (spec.shortcut != QKeyCombination()) action->setShortcut(QKeySequence(spec.shortcut));
        action->setEnabled(spec.enabledAtStart);
        // Added to the window itself, the shortcuts work whether or not the bars are shown.
        addAction(action);
        // From here on the action is found through its member, as in this->*spec.action.
        this->*spec.action = action;
    }
}

void TApp::CreateMenus() {
    MenuBar = new QMenuBar(this);
    MenuBar->setObjectName(QStringLiteral("MenuBar"));
    MenuBar->setNativeMenuBar(false);  // it is shown and hidden with the window's options
    MenuBar->setFont(MenuFont());
    MenuBar->setFixedHeight(kMenuBarHeight);
    setMenuBar(MenuBar);

    // The titles are marked in one call, as a list, and stay in the order of kMenus, so the loop
    // below can pair title i with menu i.
    QStringList titles;
    for (const MenuSpec& spec : kMenus) titles << QString::fromUtf8(spec.title);
    const QStringList markedTitles = WithAccessKeys(titles);
    const QIcon expandIcon = ExpandButtonIcon();
    for (std::size_t i = 0; i < std::size(kMenus); ++i) {
        auto* menu = new CommandMenu(markedTitles[static_cast<int>(i)], sessionCount_, expandIcon, this);
        menu->setFont(MenuBar->font());
        // The highlight colour is a light grey, so highlighted entries keep the ordinary text
        // colour instead of the palette's usual contrasting one.
        QPalette highlight = menu->palette();
        highlight.setColor(QPalette::Highlight, kHighlightColor);
        highlight.setColor(QPalette::HighlightedText, highlight.color(QPalette::Text));
        menu->setPalette(highlight);
        for (const MenuEntrySpec& entry : kMenus[i].entries) {
            if (entry.command)
                menu->AddCommand(this->*entry.command, entry.lastSession, entry.showCaption);
            else
                menu->AddSeparatorEntry(entry.lastSession);
        }
        MenuBar->addMenu(menu);
    }
}

// The menu bar's items fill it above its line: their padding follows the font's height.
void TApp::FitMenuBarItems() { MenuBar->setStyleSheet(MenuBarStyle(MenuBar->font())); }

// The buttons are made by the toolbar itself when an action is added, so they are fetched
// afterwards to be adjusted. The caption mode is applied last, because it walks over the finished
// buttons and reads the property set on them.
void TApp::CreateToolBar() {
    SBar = new QToolBar(this);
    SBar->setObjectName(QStringLiteral("SBar"));
    SBar->setMovable(false);
    SBar->setFloatable(false);
    SBar->setIconSize(QSize(kCommandIconSize, kCommandIconSize));
    SBar->setFixedHeight(kToolBarHeight);
    SBar->setStyleSheet(BarStyle(kToolBarStyle));
    for (const ToolBarItemSpec& item : kToolBarItems) {
        if (!item.command) {
            SBar->addSeparator();
            continue;
        }
        SBar->addAction(this->*item.command);
        QWidget* button = SBar->widgetForAction(this->*item.command);
        // Keeps the table's flag on the button, so that a later change of caption mode needs no
        // lookup in kToolBarItems.
        button->setProperty(kShowCaptionProperty, item.showCaption);
        ShowNoToolTip(*button);
    }
    addToolBar(Qt::TopToolBarArea, SBar);
    SetToolBarCaptionMode(CaptionMode::Selective);
}

// Can be called again at any time after CreateToolBar. In the selective mode OpenTextFile shows
// its caption while FindWords shows its icon alone; in any other mode all buttons show only icons.
void TApp::SetToolBarCaptionMode(CaptionMode mode) {
    captionMode_ = mode;
    for (QAction* action : SBar->actions()) {
        // A separator's widget is not a QToolButton, so the cast gives null and the separator is
        // skipped.
        auto* button = qobject_cast<QToolButton*>(SBar->widgetForAction(action));
        if (!button) continue;
        const bool showsCaption = mode == CaptionMode::Selective && button->property(kShowCaptionProperty).toBool();
        button->setToolButtonStyle(showsCaption ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    }
}

CaptionMode TApp::ToolBarCaptionMode() const { return captionMode_; }

void TApp::CreateStatusBar() {
    Stat = new StatusPanels(this);
    Stat->setObjectName(QStringLiteral("Stat"));
    setStatusBar(Stat);
}

void TApp::CreateCentralArea() {
    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Viewer = new BookViewer(central);
    Viewer->setObjectName(QStringLiteral("Viewer"));
    // The viewer and the scroll bar start disabled. EnableBookCommands does not touch them; they
    // are switched through SetControlEnabled.
    Viewer->setEnabled(false);
    Viewer->setCursor(Qt::ArrowCursor);
    Viewer->SetTextFont(font());  // the window's font until the saved one is applied

    ScView = new PositionScrollBar(central);
    ScView->setObjectName(QStringLiteral("ScView"));
    ScView->setEnabled(false);

    // The stretch of 1 gives the viewer all spare width, while the scroll bar keeps its own.
    layout->addWidget(Viewer, 1);
    layout->addWidget(ScView);
    setCentralWidget(central);
}

// The two dialogs that pick existing files get true as their last argument and the one for a new
// database gets false; ChooseFile selects among the three.
void TApp::CreateDialogs() {
    FindDlg = new FindDialog(this);
    OpenTXTDlg = new OpenFileDialog(this, QString::fromUtf8(kBookFilter), true);
    OpenBRDlg = new OpenFileDialog(this, QString::fromUtf8(kDatabaseFilter), true);
    NewBRDlg = new OpenFileDialog(this, QString::fromUtf8(kDatabaseFilter), false);
    FontDlg = new FontDialog(this);
    // A starting value only: ChooseFont overwrites Font and Color before each use.
    FontDlg->Font = WindowFont();
    ColorDlg = new ColorDialog(this);
}

void TApp::WireSignals() {
    // Every handler runs behind the command boundary: its errors are reported in the slot.
    for (const CommandSpec& spec : kCommands)
        connect(this->*spec.action, &QAction::triggered, this, Guarded(this, spec.handler));
    connect(ScView, &PositionScrollBar::Scrolled, this, Guarded(this, &TApp::ScViewScroll));
    connect(Viewer, &BookViewer::Entered, this, Guarded(this, &TApp::ViewerEnter));
    connect(Viewer, &BookViewer::Relaid, this, Guarded(this, &TApp::ViewerRelaid));
    connect(Viewer, &BookViewer::WheelStepped, this, Guarded(this, &TApp::ViewerWheel));
    connect(FindDlg, &FindDialog::Find, this, Guarded(this, &TApp::FindDlgFind));
}

// Qt sends a show event each time the window is shown again, for instance after being hidden, but
// FormShow must run once. The flag is set before the call, so neither an error in FormShow nor a
// show event arriving during it starts it a second time.
void TApp::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shown_) return;
    shown_ = true;
    RunHandler([this] { FormShow(); });
}

// The event is accepted after RunHandler whatever FormClose did, so a reported error while
// shutting down does not keep the window open.
void TApp::closeEvent(QCloseEvent* event) {
    RunHandler([this] { FormClose(); });
    event->accept();
}

// Qt delivers the later drop only if the drag was accepted here, so a drag without a local file is
// refused from the start.
void TApp::dragEnterEvent(QDragEnterEvent* event) {
    if (DroppedFile(event->mimeData())) event->acceptProposedAction();
}

void TApp::dropEvent(QDropEvent* event) {
    // The path is worked out again from the drop's own data; nothing is kept from the drag's
    // entry.
    const std::optional<std::string> path = DroppedFile(event->mimeData());
    if (!path) return;
    event->acceptProposedAction();
    RunHandler([&] { OpenBook(program_.State, *this, *path); });
}

// Window events.

void TApp::FormCreate() { bookOnCommandLine_ = StartUp(program_.State, *this); }

// ShowUp runs first in both cases. After it the two branches exclude each other: either the book
// from the command line is opened, or the fonts for a first book are prepared.
void TApp::FormShow() {
    ShowUp(program_.State, *this, *program_.Opt);
    // A book named on the command line opens once the window is on the screen, as if chosen
    // with F2, so that a box about it stands in front of the window; and at the window's
    // framed width, so that it is not laid out twice.
    if (bookOnCommandLine_) {
        // The path is copied into the callback, which can outlive this call. For the same reason
        // it has a RunHandler of its own: the one in showEvent covers only what runs before
        // FormShow returns.
        Placement->WhenPlaced(
            [this, book = *bookOnCommandLine_] { RunHandler([&] { OpenBook(program_.State, *this, book); }); });
        return;
    }
    // No book yet: the fonts of the first one are made ready once the window has been painted
    // (a book opened at start makes its own, and the others would only take memory).
    Placement->WhenPlaced([this] { ViewerFonts->Start(Viewer->CommonBookFonts()); });
}

void TApp::FormClose() { ShutDown(program_.State, *this); }

// Navigation and search.

void TApp::ScViewScroll(ScrollCode, int scrollPos) { FollowPositionBar(*this, scrollPos); }

// Passes the keyboard focus on to the scroll bar, the same control that FocusPositionBar chooses.
void TApp::ViewerEnter() { ScView->setFocus(); }

// The wheel over the viewer scrolls as that many line steps of the scroll bar.
void TApp::ViewerWheel(int steps) {
    // The wheel does nothing while the scroll bar is disabled, as it is before the first book.
    if (!ScView->isEnabled()) return;
    // The sign gives the direction and the size the number of steps: -3 triggers three single
    // steps back, and 0 triggers none because the loop does not run.
    const auto step = steps > 0 ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub;
    for (int i = 0; i < std::abs(steps); ++i) ScView->triggerAction(step);
}

// The FindWords command doubles as the sign that a book has been opened: it starts disabled and
// EnableBookCommands turns it on.
void TApp::ViewerRelaid() {
    // Before the first book there is no reading position to follow.
    if (FindWords->isEnabled()) FollowRelayout(*this);
}

// Text and direction are read at each press, because the dialog stays open beside the window and
// both can change between two searches.
void TApp::FindDlgFind() { FindNextLine(*this, FindDlg->FindText(), FindDlg->SearchDown()); }

// Command handlers.

void TApp::OpenTextFileExecute() { ChooseBook(program_.State, *this); }

void TApp::NewDatabaseExecute() { ChooseNewDatabase(program_.State, *this); }

void TApp::NewBkColorExecute() { ChooseBackground(*this); }

// Runs modally, so the handler returns only when the dialog is closed; the bookmarks and the book
// shelf work the same way.
void TApp::ShowOptionsExecute() { program_.Opt->exec(); }

void TApp::OpenDatabaseExecute() { ChooseExistingDatabase(program_.State, *this); }

// Unlike the exec() calls around it, this returns at once; the searches arrive later through
// FindDlgFind.
void TApp::FindWordsExecute() { FindDlg->Execute(); }

void TApp::BookmarksExecute() { program_.ManageBRMK->exec(); }

void TApp::FontOptionsExecute() { ChooseTextFont(*this); }

void TApp::AllMyBooksExecute() { program_.BookSh->exec(); }

// Growing and shrinking share one function and one step, and differ only in its sign.
void TApp::GrowFontExecute() { StepFontSize(*this, kFontSizeStep); }

void TApp::ShrinkFontExecute() { StepFontSize(*this, -kFontSizeStep); }

void TApp::OpEditttExecute() { OpenInEditor(program_.State, *this); }

// ReaderWindow.

BookViewer& TApp::TextViewer() { return *Viewer; }

// The scroll bar is the one holder of the reading position here; the window keeps no copy that
// could fall out of step with it.
int32_t TApp::Position() const { return ScView->Position(); }

int32_t TApp::MaximumPosition() const { return ScView->maximum(); }

void TApp::SetPositionRange(int32_t position, int32_t minimum, int32_t maximum) {
    ScView->SetParams(position, minimum, maximum);
}

void TApp::SetPosition(int32_t position) { ScView->SetPosition(position); }

void TApp::FocusPositionBar() { ScView->setFocus(); }

void TApp::SetPanelText(int panel, const QString& text) { Stat->SetPanelText(panel, text); }

QString TApp::Caption() const { return windowTitle(); }

void TApp::SetCaption(const QString& caption) { setWindowTitle(caption); }

// The leading :: selects the free function; without it the method would call itself.
// SetApplicationTitle and ShowMessage need it for the same reason.
QString TApp::ApplicationTitle() const { return ::ApplicationTitle(); }

void TApp::SetApplicationTitle(const QString& title) { ::SetApplicationTitle(title); }

// The methods below use the result without a null check, so each WindowControl value needs its
// case here. The pointers are set while the window is constructed, so none of this may be called
// before that.
QWidget* TApp::Control(WindowControl control) const {
    switch (control) {
        case WindowControl::Viewer: return Viewer;
        case WindowControl::PositionBar: return ScView;
        case WindowControl::ToolBar: return SBar;
        case WindowControl::MenuBar: return MenuBar;
    }
    return nullptr;
}

bool TApp::ControlEnabled(WindowControl control) const { return Control(control)->isEnabled(); }

void TApp::SetControlEnabled(WindowControl control, bool enabled) { Control(control)->setEnabled(enabled); }

void TApp::SetControlCursor(WindowControl control, Qt::CursorShape shape) { Control(control)->setCursor(shape); }

// repaint() draws at once, where update() would wait for the event loop, so the change is visible
// even while a long step is still running.
void TApp::RepaintControl(WindowControl control) { Control(control)->repaint(); }

// Works in one direction only: once enabled, these commands are not disabled again here. Calling
// it for every book is harmless.
void TApp::EnableBookCommands() {
    for (QAction* command : {NewBkColor, FindWords, FontOptions, GrowFont, ShrinkFont, Bookmarks})
        command->setEnabled(true);
}

QRect TApp::OuterBounds() const { return Placement->OuterBounds(); }

bool TApp::IsMaximized() const {
    // A minimized window counts as not maximized, whatever it returns to.
    const Qt::WindowStates state = windowState();
    // Qt can report both flags together for a window minimized from the maximized state, so the
    // maximized flag alone is not enough.
    return state.testFlag(Qt::WindowMaximized) && !state.testFlag(Qt::WindowMinimized);
}

void TApp::PlaceNormal(const QRect& outer) { Placement->PlaceNormal(outer); }

void TApp::Maximize() { Placement->Maximize(); }

// The starting folder is set anew on each call, so it does not depend on where the dialog was used
// last. No value means that the user cancelled.
std::optional<std::string> TApp::ChooseFile(FileChoice choice, const std::string& initialDir) {
    OpenFileDialog* dialog = choice == FileChoice::Book               ? OpenTXTDlg
                             : choice == FileChoice::ExistingDatabase ? OpenBRDlg
                                                                      : NewBRDlg;
    dialog->InitialDir = PathText(initialDir);
    if (!dialog->Execute()) return std::nullopt;
    // Turns the name back into the bytes the file system uses, the form in which DroppedFile also
    // returns a path.
    return QFile::encodeName(dialog->FileName).toStdString();
}

// Puts the current choice into the dialog before showing it, so that it opens on the font and
// colour in use now and not on those of an earlier call. After a cancel nothing is returned and
// the caller keeps what it had.
std::optional<FontChoice> TApp::ChooseFont(const FontChoice& current) {
    FontDlg->Font = current.font;
    FontDlg->Color = current.color;
    if (!FontDlg->Execute()) return std::nullopt;
    return FontChoice{FontDlg->Font, FontDlg->Color};
}

// Follows the same pattern as ChooseFont: set the colour, run the dialog, and read it back only
// when confirmed.
std::optional<QColor> TApp::ChooseColor(const QColor& current) {
    ColorDlg->Color = current;
    if (!ColorDlg->Execute()) return std::nullopt;
    return ColorDlg->Color;
}

void TApp::CloseFindDialog() { FindDlg->CloseDialog(); }

void TApp::ShowMessage(const QString& text, const QString& caption, MessageIcon icon) {
    ::ShowMessage(text, caption, icon);
}

// Lets code that knows only the window run a step behind the same error boundary as the handlers,
// and passes RunHandler's result back to it.
bool TApp::RunGuarded(const std::function<void()>& step) { return RunHandler(step); }
