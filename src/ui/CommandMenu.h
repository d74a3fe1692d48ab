#pragma once
// A drop-down menu of the menu bar: its entries are references to commands of the command
// table, each with its usage data. The menu opens collapsed to its recently used entries
// and an expand button while it has any, and expanded otherwise; choosing an entry marks
// it recently used for the rest of the run. Access keys are picked for the entries
// automatically.

#include <QMenu>
#include <QTimer>
#include <vector>

#include "ui/MenuUsage.h"

class CommandMenu : public QMenu {
    Q_OBJECT
public:
    // sessionCount is the command table's, read whenever the menu opens or an entry is chosen;
    // expandIcon is the picture of the expand button, drawn once for all the menus.
    CommandMenu(const QString& title, const int& sessionCount, const QIcon& expandIcon, QWidget* parent);
    ~CommandMenu() override;

    // An entry for the command: its icon, caption and shortcut text, or its icon alone.
    void AddCommand(QAction* command, int lastSession, bool showCaption = true);
    void AddSeparatorEntry(int lastSession);

    // The entry (menu item) of a command, or nullptr.
    QAction* EntryOf(const QAction* command) const;
    QAction* ExpandButton() const { return expandButton_; }
    // Shows all entries of a collapsed list.
    void Expand();
    // An entry shown only because the list was expanded.
    bool ShowsAsNotRecent(const QAction* entry) const;

    // The menu's own usage: its last session follows the entries chosen from it.
    const UsageData& OwnUsage() const { return ownUsage_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Entry {
        QAction* item;
        QAction* command;  // nullptr for a separator
        bool showCaption;
        UsageData usage;
    };

    void Open();
    void Choose(Entry& entry);
    void RefreshTexts();
    std::vector<bool> RecentFlags() const;

    const int& sessionCount_;
    std::vector<Entry> entries_;
    std::vector<bool> recentWhenOpened_;
    QAction* expandButton_;
    QTimer expandTimer_;
    bool expandedFromCollapsed_ = false;
    UsageData ownUsage_;
};
