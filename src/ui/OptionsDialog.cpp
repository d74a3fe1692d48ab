/*
 * Lets the user change the interface options, applies each change to the main window at once and
 * stores the options when the dialog closes. The check boxes are the only record of the four
 * switches: their toggled signals run the handlers, which show or hide the bars through
 * program_.App, so the window and its bars must exist before a box changes. Options and SetOptions
 * copy the boxes out and in without needing the pages. The first showing builds the pages and
 * moves the existing boxes onto them, keeping their state and connections.
 */
#include "ui/OptionsDialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>

#include "ProgramVersion.h"
#include "logic/settings/FileTypeAssociation.h"
#include "logic/settings/OutsidePrograms.h"
#include "ui/CommandBoundary.h"
#include "ui/DialogParts.h"
#include "ui/MainWindow.h"
#include "ui/ProductName.h"
#include "ui/Program.h"
#include "ui/StatusPanels.h"

namespace {

const char* const kProgramPicture = ":/options/program.svg";
const char* const kGearIcon = ":/options/gear.svg";
const char* const kDoorPicture = ":/options/door.svg";
// UTF-8 text, so it has to go through fromUtf8; %1 takes kProgramVersion.
const char* const kVersionText = "Версия %1\n© Folivant\nПрограмма для чтения книг";

// Centres the dialog on the screen whenever it is shown, and turns a left click on the
// site label into ToCiteClick.
class OptionsDialogEvents : public QObject {
public:
    // The dialog is the parent and deletes the filter with itself, so the two plain pointers need
    // no cleanup here.
    OptionsDialogEvents(TOpt* dialog, QLabel* siteLabel) : QObject(dialog), dialog_(dialog), siteLabel_(siteLabel) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        // The event is only observed: the function goes on to return false, and the dialog still
        // handles its own Show.
        if (watched == dialog_ && event->type() == QEvent::Show) RunHandler([this] { CentreOnScreen(*dialog_); });
        if (watched == siteLabel_ && event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // A plain QLabel has no clicked signal, so the release of the left button stands in
            // for it; returning true ends the event here.
            RunHandler([this] { dialog_->ToCiteClick(); });
            return true;
        }
        return false;
    }

private:
    TOpt* dialog_;
    QLabel* siteLabel_;
};

// The layout's widths were made for a narrower font than the desktop's: a caption that
// does not fit gets the width it needs, from the same left edge.
void WidenToFit(QWidget* widget) {
    widget->resize(std::max(widget->width(), widget->sizeHint().width()), widget->height());
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry, int points,
                  bool bold = false) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    // Starting from the label's own font keeps the family and changes only size and weight.
    QFont font = label->font();
    font.setPointSize(points);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

QGroupBox* MakeGroup(QWidget* parent, const QString& caption, const QRect& geometry) {
    auto* group = new QGroupBox(caption, parent);
    group->setGeometry(geometry);
    return group;
}

void PlaceCheckBox(QCheckBox* box, QWidget* group, const QRect& geometry) {
    // Changing the parent moves a widget to (0, 0) of the new one, so the geometry, which is
    // relative to the group, has to be set afterwards.
    box->setParent(group);
    box->setGeometry(geometry);
    WidenToFit(box);
}

}  // namespace

// The main window becomes the dialog's parent, so program.App has to be set before this runs. The
// program is held by reference and must outlive the dialog.
TOpt::TOpt(Program& program)
    : QDialog(program.App), program_(program), webSiteAddress_(WebSiteAddress(program.State.RegRoot)) {
    SetUpFixedDialog(*this, Qt::Tool, "Дополнительно :", 321, 279);
    setWindowFlag(Qt::WindowStaysOnTopHint);

    // The boxes and the edit hold the options from the start; they go onto their page when
    // the dialog is first shown.
    HideStat = new QCheckBox("Не показывать", this);
    HideStat->setObjectName("HideStat");
    HideMenuBar = new QCheckBox("Не показывать", this);
    HideMenuBar->setObjectName("HideMenuBar");
    ShowCapts = new QCheckBox("Кнопки с надписями", this);
    ShowCapts->setObjectName("ShowCapts");
    // Set before the signals are connected, so no handler runs; it agrees with the main window's
    // initial CaptionMode::Selective.
    ShowCapts->setChecked(true);
    HideSBar = new QCheckBox("Не показывать", this);
    HideSBar->setObjectName("HideSBar");
    HowLines = new QLineEdit(this);
    HowLines->setObjectName("HowLines");

    // toggled, not clicked: the handlers run on every change of state, also when the
    // program sets a box, and never when a box is set to the state it already has.
    connect(ShowCapts, &QCheckBox::toggled, this, Guarded(this, &TOpt::ShowCaptsClick));
    connect(HideSBar, &QCheckBox::toggled, this, Guarded(this, &TOpt::HideSBarClick));
    connect(HideStat, &QCheckBox::toggled, this, Guarded(this, &TOpt::HideStatClick));
    connect(HideMenuBar, &QCheckBox::toggled, this, Guarded(this, &TOpt::HideMenuBarClick));
    // Every way of closing (the button, the close box, Escape) ends in done(), which
    // emits finished.
    connect(this, &QDialog::finished, this, Guarded(this, &TOpt::FormClose));
}

void TOpt::setVisible(bool visible) {
    // PageControl1 doubles as the mark that the pages exist, which keeps BuildPages to a single
    // run. Building comes before the base call so that the new children appear together with the
    // dialog and the event filter already catches the first Show, which centres it.
    if (visible && !PageControl1) BuildPages();
    QDialog::setVisible(visible);
}

void TOpt::BuildPages() {
    setWindowIcon(QIcon(kGearIcon));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    PageControl1->setGeometry(0, 0, 321, 241);

    // Created without a parent because addTab takes the page over; the same holds for the options
    // page below.
    auto* about = new QWidget;
    about->setObjectName("TabSheet1");
    PageControl1->addTab(about, "О программе");
    auto* image = new QLabel(about);
    image->setObjectName("Image1");
    image->setGeometry(22, 48, 34, 34);
    image->setPixmap(QIcon(kProgramPicture).pixmap(34, 34));
    const QString productTitle = QStringLiteral("%1 (%2)").arg(QString::fromUtf8(kProductFullName), kProductName);
    QLabel* title = MakeLabel(about, "Label2", productTitle, QRect(86, 38, 180, 60), 12, true);
    title->setWordWrap(true);
    MakeLabel(about, "Label1", QString::fromUtf8(kVersionText).arg(kProgramVersion), QRect(50, 112, 207, 48), 10);
    WidenToFit(MakeLabel(about, "Label3", "Сайт программы:", QRect(25, 170, 111, 16), 10));
    QLabel* site = MakeLabel(about, "ToCite", webSiteAddress_, QRect(25, 185, 259, 16), 10, true);
    QPalette sitePalette = site->palette();
    // WindowText is the role a label draws its text in, and the changed palette is set on this
    // label alone.
    sitePalette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    site->setPalette(sitePalette);
    site->setCursor(Qt::PointingHandCursor);

    auto* options = new QWidget;
    options->setObjectName("TabSheet2");
    PageControl1->addTab(options, "Доп. возможности");
    QGroupBox* previewGroup = MakeGroup(options, "Предварительный просмотр закладок :", QRect(10, 10, 296, 41));
    auto* howLinesLabel = new QLabel("Кол-во строк :", previewGroup);
    howLinesLabel->setGeometry(8, 17, 74, 17);
    WidenToFit(howLinesLabel);
    HowLines->setParent(previewGroup);
    // The edit starts at 85 or, if the label was widened, 4 pixels past its right edge. At x 8 and
    // width 74, right() is 81 and the edit stays at 85; at width 100, right() is 107 and the edit
    // moves to 111.
    HowLines->setGeometry(std::max(85, howLinesLabel->geometry().right() + 4), 15, 56, 21);
    howLinesLabel->setBuddy(HowLines);
    QGroupBox* statusGroup = MakeGroup(options, "Строка информации :", QRect(10, 55, 141, 41));
    PlaceCheckBox(HideStat, statusGroup, QRect(10, 20, 97, 17));
    QGroupBox* menuGroup = MakeGroup(options, "Полоса меню :", QRect(160, 55, 146, 41));
    PlaceCheckBox(HideMenuBar, menuGroup, QRect(10, 20, 97, 17));
    QGroupBox* toolBarGroup = MakeGroup(options, "Панель инструментов : ", QRect(10, 100, 296, 41));
    PlaceCheckBox(ShowCapts, toolBarGroup, QRect(10, 19, 126, 17));
    PlaceCheckBox(HideSBar, toolBarGroup, QRect(160, 20, 101, 17));
    QPushButton* readMe = MakeButton(options, "Краткое руководство пользователя...", QRect(10, 150, 296, 26));
    readMe->setObjectName("ReadMe");
    QPushButton* reAssoc = MakeButton(options, "Восстановить ассоциации с типами файлов", QRect(9, 179, 297, 25));
    reAssoc->setObjectName("ReAssoc");

    QPushButton* close = MakeButton(this, "Закрыть", QRect(5, 245, 111, 31));
    close->setObjectName("BitBtn1");
    close->setIcon(QIcon(kDoorPicture));

    // The order is spelled out because it differs from the order of creation: both page buttons
    // come before the boxes. A new control needs its place in this list.
    SetTabChain({PageControl1, reAssoc, readMe, ShowCapts, HideSBar, HideStat, HideMenuBar, HowLines, close});

    connect(readMe, &QPushButton::clicked, this, Guarded(this, &TOpt::ReadMeClick));
    connect(reAssoc, &QPushButton::clicked, this, Guarded(this, &TOpt::ReAssocClick));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    // One filter serves both objects and tells them apart by the watched pointer.
    auto* events = new OptionsDialogEvents(this, site);
    installEventFilter(events);
    site->installEventFilter(events);
}

void TOpt::ShowCaptsClick() {
    program_.App->SetToolBarCaptionMode(ShowCapts->isChecked() ? CaptionMode::Selective : CaptionMode::None);
}

// The toolbar and the menu bar are never hidden together: hiding one first clears the
// other's box, whose handler shows its bar again.
void TOpt::HideSBarClick() {
    // Showing a bar touches no other box, so the two handlers cannot call each other in a loop.
    if (!HideSBar->isChecked()) {
        program_.App->SBar->setVisible(true);
        return;
    }
    // setChecked runs HideMenuBarClick before it returns, so the menu bar is back before the
    // toolbar goes.
    if (HideMenuBar->isChecked()) HideMenuBar->setChecked(false);
    program_.App->SBar->setVisible(false);
}

void TOpt::HideMenuBarClick() {
    if (!HideMenuBar->isChecked()) {
        program_.App->MenuBar->setVisible(true);
        return;
    }
    // The mirror of HideSBarClick: clearing the box brings the toolbar back first.
    if (HideSBar->isChecked()) HideSBar->setChecked(false);
    program_.App->MenuBar->setVisible(false);
}

void TOpt::HideStatClick() { program_.App->Stat->setVisible(!HideStat->isChecked()); }

// Also runs when the dialog is left with Escape, so closing never discards changes; they have
// already acted on the window.
void TOpt::FormClose() { SaveSettings(program_.State, *this); }

void TOpt::ReAssocClick() { RestoreFileTypeAssociation(program_.State, *program_.App); }

void TOpt::ReadMeClick() { OpenReadMe(*program_.App); }

// Hands over RegRoot, not webSiteAddress_, which only supplies the label's text.
void TOpt::ToCiteClick() { OpenWebSite(program_.State.RegRoot); }

InterfaceOptions TOpt::Options() const {
    // The values are matched by position, and four of them are bools: a changed order would swap
    // options without a compile error. The line count goes out as typed, not parsed.
    return {ShowCapts->isChecked(), HideSBar->isChecked(), HideStat->isChecked(), HideMenuBar->isChecked(),
            HowLines->text().toStdString()};
}

// Each box that changes runs its handler, so this also updates the main window. Order matters when
// both bars are to be hidden: starting from clear boxes, HideSBar hides the toolbar, then
// HideMenuBar clears HideSBar again, leaving the toolbar shown and the menu bar hidden.
void TOpt::SetOptions(const InterfaceOptions& options) {
    ShowCapts->setChecked(options.ShowCaptions);
    HideSBar->setChecked(options.HideToolBar);
    HideStat->setChecked(options.HideStatusBar);
    HideMenuBar->setChecked(options.HideMenuBar);
    HowLines->setText(QString::fromStdString(options.PreviewLines));
}
