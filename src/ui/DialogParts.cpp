#include "ui/DialogParts.h"

#include <QDialog>
#include <QFont>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

namespace {
constexpr int kListItemHeight = 13;
}  // namespace

void SetUpFixedDialog(QDialog& dialog, Qt::WindowType kind, const QString& caption, int width, int height) {
    dialog.setWindowFlags(kind | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog.setWindowTitle(caption);
    dialog.setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    dialog.setFixedSize(width, height);
}

void CentreOnScreen(QWidget& window) {
    QWidget* owner = window.parentWidget();
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // Before the first showing the frame is not known yet; the client area stands for it.
    const QSize frame = window.frameGeometry().size().expandedTo(window.size());
    window.move(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
}

QPushButton* MakeButton(QWidget* parent, const QString& caption, const QRect& geometry) {
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    return button;
}

void ListBox::mousePressEvent(QMouseEvent* event) {
    // Below the items there is nothing to select, and the selected item stays selected.
    if (indexAt(event->position().toPoint()).isValid()) QListWidget::mousePressEvent(event);
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) emit DoubleClicked();
}

void SetTabChain(std::initializer_list<QWidget*> widgets) {
    QWidget* previous = nullptr;
    for (QWidget* widget : widgets) {
        if (previous) QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

ListBox* MakeSingleSelectionList(QWidget* parent, const QRect& geometry) {
    auto* list = new ListBox(parent);
    list->setGeometry(geometry);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    return list;
}

void AddListItem(QListWidget& list, const QString& text, const std::string& path) {
    auto* item = new QListWidgetItem(text, &list);
    item->setSizeHint(QSize(0, kListItemHeight));
    item->setData(Qt::UserRole, QByteArray::fromStdString(path));
}

std::string ItemPath(const QListWidgetItem& item) { return item.data(Qt::UserRole).toByteArray().toStdString(); }

void ForgetSelection(QListWidget& list) {
    list.clearSelection();
    // Through the view, so that it counts as set: else the list makes its first item
    // current (unselected) when it gets the focus, and Down then passes over it.
    list.setCurrentIndex(QModelIndex());
}

int SelectedRow(const QListWidget& list) {
    const QList<QListWidgetItem*> selected = list.selectedItems();
    return selected.isEmpty() ? -1 : list.row(selected.first());
}
