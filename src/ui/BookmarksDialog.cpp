/*
 * Lists the open book's bookmarks, previews the viewer lines behind the selected one and lets the
 * user add, delete, replace or jump to a bookmark. A showing builds the controls if needed, then
 * centres the window and refills the list. Selecting an item reads its line number back out of the
 * item's text and fills the preview from there. Changes go through the bookmark operations, and
 * the list is refilled after each.
 */
#include "ui/BookmarksDialog.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStringList>
#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

#include "core/Miscella.h"
#include "logic/bookmarks/BookmarkOperations.h"
#include "logic/reading/Navigation.h"
#include "ui/CommandBoundary.h"
#include "ui/DialogParts.h"
#include "ui/MainWindow.h"
#include "ui/OptionsDialog.h"
#include "ui/Program.h"
#include "viewer/widget/BookViewer.h"

namespace {
// The most lines a preview shows, whatever number HowLines holds: a huge number must not
// freeze the program.
constexpr int32_t kPreviewLineLimit = 1000;
// The row spans 135 to 171, between the list, which ends at 131, and the preview, which starts at
// 175.
constexpr int kButtonTop = 135;
constexpr int kButtonWidth = 96;
constexpr int kButtonHeight = 36;

// The buttons stand in one row below the list.
QPushButton* MakeRowButton(QWidget* parent, const char* caption, int left) {
    return MakeButton(parent, QString::fromUtf8(caption), QRect(left, kButtonTop, kButtonWidth, kButtonHeight));
}

// The text of display line index of the viewer; empty outside the book.
QString ViewerLine(const BookViewer& viewer, int64_t index) {
    // FillPreview adds in 64 bits, so a sum beyond the range of int arrives here intact and gives
    // an empty line instead of a wrapped index.
    if (index < 0 || index > std::numeric_limits<int>::max()) return {};
    return viewer.LineText(static_cast<int>(index));
}

// A list item: "Строка [" + line + "] в " + the title of the stored path.
QString BookmarkItemText(int32_t line, const std::string& fileName) {
    // ParseBookmarkLine reads the number back from between these brackets, so they must stay the
    // first pair in the text.
    return QString::fromUtf8("Строка [") + QString::fromStdString(Miscella::IntToText(line)) +
           QString::fromUtf8("] в ") + QString::fromStdString(Miscella::ExtractTitle(fileName));
}
}  // namespace

TManageBRMK::TManageBRMK(Program& program) : QDialog(program.App), program_(program) {
    SetUpFixedDialog(*this, Qt::Tool, QString::fromUtf8("Закладки в данной книге:"), 545, 276);
}

void TManageBRMK::setVisible(bool visible) {
    // Currents doubles as the mark that the controls exist. They must be built before the base
    // call, because showing leads to FormShow, which uses them.
    if (visible && !Currents) CreateControls();
    QDialog::setVisible(visible);
}

void TManageBRMK::CreateControls() {
    Currents = MakeSingleSelectionList(this, QRect(0, 0, 546, 131));

    DelBMK = MakeRowButton(this, "Удалить", 5);
    NewBMK = MakeRowButton(this, "Создать", 115);
    GoToBMK = MakeRowButton(this, "Перейти", 225);
    SaveAs = MakeRowButton(this, "Заменить", 335);
    CloseMe = MakeRowButton(this, "Закрыть", 445);

    Previewer = new QPlainTextEdit(this);
    Previewer->setGeometry(0, 175, 546, 101);
    Previewer->setLineWrapMode(QPlainTextEdit::NoWrap);
    Previewer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Previewer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    SetTabChain({Currents, DelBMK, NewBMK, CloseMe, GoToBMK, Previewer, SaveAs});

    connect(Currents, &QListWidget::itemSelectionChanged, this, Guarded(this, &TManageBRMK::CurrentsSelectionChanged));
    connect(Currents, &ListBox::DoubleClicked, this, Guarded(this, &TManageBRMK::GoToBMKClick));
    connect(DelBMK, &QPushButton::clicked, this, Guarded(this, &TManageBRMK::DelBMKClick));
    connect(NewBMK, &QPushButton::clicked, this, Guarded(this, &TManageBRMK::NewBMKClick));
    connect(GoToBMK, &QPushButton::clicked, this, Guarded(this, &TManageBRMK::GoToBMKClick));
    connect(SaveAs, &QPushButton::clicked, this, Guarded(this, &TManageBRMK::SaveAsClick));
    connect(CloseMe, &QPushButton::clicked, this, Guarded(this, &TManageBRMK::CloseMeClick));

    UpdateSelectionButtons();
}

void TManageBRMK::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, as when a minimised window is restored;
    // the list and its selection are then left alone.
    if (!event->spontaneous()) RunHandler([this] { FormShow(); });
}

void TManageBRMK::UpdateSelectionButtons() {
    const bool selected = SelectedRow(*Currents) >= 0;
    DelBMK->setEnabled(selected);
    GoToBMK->setEnabled(selected);
    SaveAs->setEnabled(selected);
}

void TManageBRMK::CurrentsSelectionChanged() {
    UpdateSelectionButtons();
    // With no row selected ParseBookmarkLine would throw, so the preview just keeps its last text.
    if (SelectedRow(*Currents) >= 0) CurrentsClick();
}

void TManageBRMK::RefreshBookmarkList() {
    NewBMK->setEnabled(true);
    Currents->clear();
    ListBookmarks(program_.State, *program_.App->Viewer,
                  [this](int32_t line, const std::string& fileName, const std::string& path) {
                      AddListItem(*Currents, BookmarkItemText(line, fileName), path);
                  });
    ForgetSelection(*Currents);
    // Clearing the list resets its model, which drops the selection without a selection signal, so
    // the buttons are updated here.
    UpdateSelectionButtons();
}

int32_t TManageBRMK::ParseBookmarkLine(int index) const {
    const QListWidgetItem* item = Currents->item(index);
    if (!item) throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    const QString text = item->text();
    const int open = text.indexOf('[');
    const int close = text.indexOf(']');
    // The first brackets count, so brackets in the title do no harm: in "Строка [120] в ..." they
    // stand at 7 and 11, and mid(8, 3) gives 120.
    return Miscella::TextToIntOrZero(text.mid(open + 1, close - open - 1).toStdString());
}

void TManageBRMK::FillPreview(int32_t line) {
    Previewer->setUpdatesEnabled(false);
    Previewer->clear();
    // 5000 in HowLines gives 1000 lines; zero or a negative number leaves the preview empty.
    const int32_t count =
        std::min(Miscella::TextToIntOrZero(program_.Opt->HowLines->text().toStdString()), kPreviewLineLimit);
    if (count > 0) {
        QStringList lines;
        for (int32_t i = 0; i < count; ++i) lines << ViewerLine(*program_.App->Viewer, int64_t{line} + i);
        Previewer->setPlainText(lines.join('\n'));
    }
    Previewer->setUpdatesEnabled(true);
}

void TManageBRMK::FormShow() {
    CentreOnScreen(*this);
    RefreshBookmarkList();
}

void TManageBRMK::CurrentsClick() { FillPreview(ParseBookmarkLine(SelectedRow(*Currents))); }

void TManageBRMK::GoToBMKClick() {
    const int selected = SelectedRow(*Currents);
    if (selected < 0) return;
    // The line is read while the selection still stands; the dialog then closes before the viewer
    // takes the focus and scrolls.
    const int32_t line = ParseBookmarkLine(selected);
    close();
    program_.App->Viewer->setFocus();
    ScrollViewerTo(*program_.App, line);
}

void TManageBRMK::NewBMKClick() {
    AddBookmark(program_.State, *program_.App);
    RefreshBookmarkList();
}

void TManageBRMK::DelBMKClick() { RewriteSelectedBookmark(0); }

void TManageBRMK::SaveAsClick() { RewriteSelectedBookmark(1); }

void TManageBRMK::RewriteSelectedBookmark(uint8_t inUse) {
    const int selected = SelectedRow(*Currents);
    if (selected < 0) return;
    // The row itself serves as the bookmark's number, so the list must keep the order in which
    // ListBookmarks reports the bookmarks.
    RewriteBookmark(program_.State, *program_.App, static_cast<uint32_t>(selected), inUse);
    RefreshBookmarkList();
}

void TManageBRMK::CloseMeClick() { close(); }
