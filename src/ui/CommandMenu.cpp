#include "ui/CommandMenu.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <algorithm>

#include "ui/AccessKeys.h"
#include "ui/CommandIcons.h"

namespace {
// A collapsed list expands by itself after this pause.
constexpr int kExpandDelayMs = 4000;
// The icon column of entries that are not recently used, once the list is expanded.
const QColor kNotRecentColumnColor(226, 225, 219);
constexpr int kIconColumnMargin = 8;

// Draws the expand button as a chevron across the middle of the list, and paints the icon
// column of the entries shown only by expanding in the colour of the bars' colour map,
// under the item the base style draws.
class CommandMenuStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* menu = qobject_cast<const CommandMenu*>(widget);
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element != CE_MenuItem || !menu || !item) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        const QAction* action = menu->actionAt(item->rect.center());
        const bool selected = item->state & State_Selected;
        if (action && action == menu->ExpandButton()) {
            if (selected) painter->fillRect(item->rect, item->palette.highlight());
            QRect chevron(0, 0, kCommandIconSize, kCommandIconSize);
            chevron.moveCenter(item->rect.center());
            action->icon().paint(painter, chevron);
            return;
        }
        if (!selected && menu->ShowsAsNotRecent(action)) {
            const int width = std::max(item->maxIconWidth, kCommandIconSize) + kIconColumnMargin;
            painter->fillRect(QRect(item->rect.left(), item->rect.top(), width, item->rect.height()),
                              kNotRecentColumnColor);
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};
}  // namespace

CommandMenu::CommandMenu(const QString& title, const int& sessionCount, const QIcon& expandIcon, QWidget* parent)
    : QMenu(title, parent), sessionCount_(sessionCount) {
    auto* style = new CommandMenuStyle;
    style->setParent(this);
    setStyle(style);

    expandButton_ = new QAction(expandIcon, QString(), this);
    expandButton_->setObjectName(QStringLiteral("ExpandButton"));
    expandButton_->setVisible(false);
    addAction(expandButton_);
    connect(expandButton_, &QAction::triggered, this, &CommandMenu::Expand);

    expandTimer_.setSingleShot(true);
    expandTimer_.setInterval(kExpandDelayMs);
    connect(&expandTimer_, &QTimer::timeout, this, &CommandMenu::Expand);
    connect(this, &QMenu::aboutToShow, this, &CommandMenu::Open);
    connect(this, &QMenu::aboutToHide, &expandTimer_, &QTimer::stop);
}

// The menu's own style is one of its children: the menu lets go of it while it is still
// whole, so that nothing of the menu's destruction reaches a deleted style.
CommandMenu::~CommandMenu() { setStyle(nullptr); }

void CommandMenu::AddCommand(QAction* command, int lastSession, bool showCaption) {
    auto* item = new QAction(this);
    insertAction(expandButton_, item);
    entries_.push_back({item, command, showCaption, {lastSession, 0}});
    const std::size_t index = entries_.size() - 1;
    connect(item, &QAction::triggered, this, [this, index] { Choose(entries_[index]); });
    connect(command, &QAction::changed, this, &CommandMenu::RefreshTexts);
    RefreshTexts();
}

void CommandMenu::AddSeparatorEntry(int lastSession) {
    auto* item = new QAction(this);
    item->setSeparator(true);
    insertAction(expandButton_, item);
    entries_.push_back({item, nullptr, false, {lastSession, 0}});
}

QAction* CommandMenu::EntryOf(const QAction* command) const {
    for (const Entry& entry : entries_)
        if (entry.command == command) return entry.item;
    return nullptr;
}

// The entries' look follows their commands: enabled state, icon, caption with its access
// key and the shortcut's text (shown, not registered: the window handles the shortcuts).
void CommandMenu::RefreshTexts() {
    QStringList captions;
    for (const Entry& entry : entries_)
        if (entry.command && entry.showCaption) captions << entry.command->text();
    const QStringList marked = WithAccessKeys(captions);
    int next = 0;
    for (Entry& entry : entries_) {
        if (!entry.command) continue;
        QString text;
        if (entry.showCaption) {
            text = marked[next++];
            const QString shortcut = entry.command->shortcut().toString(QKeySequence::NativeText);
            if (!shortcut.isEmpty()) text += '\t' + shortcut;
        }
        entry.item->setText(text);
        entry.item->setIcon(entry.command->icon());
        entry.item->setEnabled(entry.command->isEnabled());
    }
}

std::vector<bool> CommandMenu::RecentFlags() const {
    std::vector<MenuEntryUsage> usages;
    for (const Entry& entry : entries_) usages.push_back({entry.command == nullptr, entry.usage});
    return RecentlyUsedEntries(usages, sessionCount_);
}

void CommandMenu::Open() {
    recentWhenOpened_ = RecentFlags();
    bool anyEntryRecent = false;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].command && recentWhenOpened_[i]) anyEntryRecent = true;
    bool anyHidden = false;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const bool shown = !anyEntryRecent || recentWhenOpened_[i];
        entries_[i].item->setVisible(shown);
        anyHidden = anyHidden || !shown;
    }
    expandButton_->setVisible(anyHidden);
    expandedFromCollapsed_ = false;
    if (anyHidden) expandTimer_.start();
}

void CommandMenu::Expand() {
    expandTimer_.stop();
    if (!expandButton_->isVisible()) return;
    for (Entry& entry : entries_) entry.item->setVisible(true);
    expandButton_->setVisible(false);
    expandedFromCollapsed_ = true;
}

bool CommandMenu::ShowsAsNotRecent(const QAction* entry) const {
    if (!expandedFromCollapsed_ || !entry) return false;
    for (std::size_t i = 0; i < entries_.size() && i < recentWhenOpened_.size(); ++i)
        if (entries_[i].item == entry) return !recentWhenOpened_[i];
    return false;
}

void CommandMenu::Choose(Entry& entry) {
    MarkUsed(entry.usage, sessionCount_);
    ownUsage_.lastSession = sessionCount_;
    if (entry.command->isEnabled()) entry.command->trigger();
}

// The expand button keeps the list open: it expands it instead of closing the menu.
void CommandMenu::mouseReleaseEvent(QMouseEvent* event) {
    if (expandButton_->isVisible() && actionAt(event->position().toPoint()) == expandButton_) {
        Expand();
        event->accept();
        return;
    }
    QMenu::mouseReleaseEvent(event);
}

void CommandMenu::keyPressEvent(QKeyEvent* event) {
    const bool confirms =
        event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    if (confirms && activeAction() == expandButton_ && expandButton_->isVisible()) {
        Expand();
        event->accept();
        return;
    }
    QMenu::keyPressEvent(event);
}
