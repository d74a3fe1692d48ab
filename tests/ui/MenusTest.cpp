// The menu bar: its four menus, the entries each list shows when it opens, the expand
// button, and the usage that an entry chosen from a menu gains.

#include <QMenuBar>

#include "WindowFixture.h"
#include "ui/CommandMenu.h"
#include "ui/FindDialog.h"

namespace {
CommandMenu* Menu(const TApp& app, const QString& title) {
    for (QAction* action : app.MenuBar->actions()) {
        auto* menu = qobject_cast<CommandMenu*>(action->menu());
        if (menu && QString(menu->title()).remove('&') == title) return menu;
    }
    return nullptr;
}

// What the list shows: captions without access keys or shortcut texts, "-" for a
// separator, "[icon]" for an entry that shows its icon alone, "[expand]" for the button.
QStringList Shown(CommandMenu* menu) {
    QStringList shown;
    for (QAction* action : menu->actions()) {
        if (!action->isVisible()) continue;
        if (action == menu->ExpandButton())
            shown << QStringLiteral("[expand]");
        else if (action->isSeparator())
            shown << QStringLiteral("-");
        else if (action->text().isEmpty())
            shown << QStringLiteral("[icon]");
        else
            shown << action->text().section('\t', 0, 0).remove('&');
    }
    return shown;
}

QStringList ShownWhenOpened(const TApp& app, const QString& title) {
    CommandMenu* menu = Menu(app, title);
    if (!menu) return {QStringLiteral("no menu ") + title};
    menu->popup(QPoint(0, 0));
    QApplication::processEvents();
    const QStringList shown = Shown(menu);
    menu->hide();
    return shown;
}

const QStringList kAllTextEntries{"Фон", "Поиск", "Шрифт", "Увеличить шрифт", "Уменьшить шрифт", "-", "[icon]"};

TEST_F(WindowTest, FreshRunOpensOnlyTheTextMenuCollapsed) {
    QStringList titles;
    for (QAction* action : App->MenuBar->actions()) titles << action->text();
    EXPECT_EQ(titles, (QStringList{"&Файл", "&Закладки", "&Текст", "&?"}));

    EXPECT_EQ(ShownWhenOpened(*App, "Файл"), (QStringList{"Новая книга", "Новая БД закладок", "Открыть БД закладок"}));
    EXPECT_EQ(ShownWhenOpened(*App, "Закладки"), (QStringList{"Закладки", "Книжный шкаф"}));
    EXPECT_EQ(ShownWhenOpened(*App, "?"), (QStringList{"Опции"}));
    EXPECT_EQ(ShownWhenOpened(*App, "Текст"),
              (QStringList{"Увеличить шрифт", "Уменьшить шрифт", "-", "[icon]", "[expand]"}));

    CommandMenu* text = Menu(*App, "Текст");
    const QAction* editorEntry = text->EntryOf(App->OpEdittt);
    ASSERT_NE(editorEntry, nullptr);
    EXPECT_EQ(editorEntry->icon().cacheKey(), App->OpEdittt->icon().cacheKey());
}

TEST_F(WindowTest, EntriesCarryAccessKeysAndShortcutTexts) {
    CommandMenu* file = Menu(*App, "Файл");
    EXPECT_EQ(file->EntryOf(App->OpenTextFile)->text(), QStringLiteral("&Новая книга\tF2"));
    EXPECT_EQ(file->EntryOf(App->NewDatabase)->text(), QStringLiteral("Н&овая БД закладок\tF3"));
    EXPECT_EQ(file->EntryOf(App->OpenDatabase)->text(), QStringLiteral("О&ткрыть БД закладок\tF4"));
    // Disabled with its command, and enabled with it.
    CommandMenu* text = Menu(*App, "Текст");
    EXPECT_FALSE(text->EntryOf(App->FindWords)->isEnabled());
    App->FindWords->setEnabled(true);
    EXPECT_TRUE(text->EntryOf(App->FindWords)->isEnabled());
}

TEST_F(WindowTest, ExpandButtonShowsEveryEntryAndMarksTheOldOnes) {
    CommandMenu* text = Menu(*App, "Текст");
    text->popup(QPoint(0, 0));
    QApplication::processEvents();
    text->Expand();
    EXPECT_EQ(Shown(text), kAllTextEntries);
    EXPECT_TRUE(text->ShowsAsNotRecent(text->EntryOf(App->FindWords)));
    EXPECT_FALSE(text->ShowsAsNotRecent(text->EntryOf(App->GrowFont)));
    text->hide();
    // The next opening is collapsed again.
    EXPECT_EQ(ShownWhenOpened(*App, "Текст"),
              (QStringList{"Увеличить шрифт", "Уменьшить шрифт", "-", "[icon]", "[expand]"}));
}

TEST_F(WindowTest, EntryChosenFromAMenuIsShownAtOnceForTheRestOfTheRun) {
    OpenBookOf({"Глава первая", "Текст книги"});
    Menu(*App, "Текст")->EntryOf(App->FindWords)->trigger();
    EXPECT_TRUE(App->FindDlg->isVisible()) << "the command ran";
    App->FindDlg->hide();
    EXPECT_EQ(ShownWhenOpened(*App, "Текст"),
              (QStringList{"Поиск", "Увеличить шрифт", "Уменьшить шрифт", "-", "[icon]", "[expand]"}));
    EXPECT_EQ(Menu(*App, "Текст")->OwnUsage().lastSession, 7);

    // A list that had nothing recent opens collapsed once one of its entries was chosen.
    Menu(*App, "Файл")->EntryOf(App->OpenTextFile)->trigger();
    EXPECT_EQ(ShownWhenOpened(*App, "Файл"), (QStringList{"Новая книга", "[expand]"}));

    // Usage is not saved: the next run starts from the stored values.
    DropWindows();
    BuildWindows();
    EXPECT_EQ(ShownWhenOpened(*App, "Текст"),
              (QStringList{"Увеличить шрифт", "Уменьшить шрифт", "-", "[icon]", "[expand]"}));
    EXPECT_EQ(ShownWhenOpened(*App, "Файл"), (QStringList{"Новая книга", "Новая БД закладок", "Открыть БД закладок"}));
}

}  // namespace
