// The options dialog: its check boxes act on the main window at once, the toolbar and the
// menu bar are never hidden together, and the button that restores the file type.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>

#include "SettingsFixture.h"
#include "logic/settings/OutsidePrograms.h"
#include "ui/StatusPanels.h"

class OptionsDialogTest : public SettingsFixture {
protected:
    OptionsDialogTest() {
        WriteFirstRunSettings(platform::RegistryRoot::CurrentUser);  // the menu bar starts hidden
        StartWindows();
    }
};

TEST_F(OptionsDialogTest, HidingTheToolBarShowsTheMenuBarFirst) {
    ASSERT_FALSE(App->MenuBar->isVisible());

    Opt->HideSBar->click();

    EXPECT_TRUE(Opt->HideSBar->isChecked());
    EXPECT_FALSE(Opt->HideMenuBar->isChecked());
    EXPECT_TRUE(App->MenuBar->isVisible());
    EXPECT_FALSE(App->SBar->isVisible());
}

TEST_F(OptionsDialogTest, HidingTheMenuBarShowsTheToolBarFirst) {
    Opt->HideSBar->setChecked(true);
    ASSERT_FALSE(App->SBar->isVisible());

    Opt->HideMenuBar->click();

    EXPECT_FALSE(Opt->HideSBar->isChecked());
    EXPECT_TRUE(Opt->HideMenuBar->isChecked());
    EXPECT_TRUE(App->SBar->isVisible());
    EXPECT_FALSE(App->MenuBar->isVisible());
}

TEST_F(OptionsDialogTest, ClearingABoxShowsItsBarAndTouchesNothingElse) {
    Opt->HideStat->click();
    EXPECT_FALSE(App->Stat->isVisible());

    Opt->HideMenuBar->click();

    EXPECT_TRUE(App->MenuBar->isVisible());
    EXPECT_TRUE(App->SBar->isVisible());
    EXPECT_FALSE(App->Stat->isVisible());
    EXPECT_FALSE(Opt->HideSBar->isChecked());

    Opt->HideStat->click();
    EXPECT_TRUE(App->Stat->isVisible());
}

TEST_F(OptionsDialogTest, TheCaptionBoxSwitchesTheToolBarsCaptionMode) {
    Opt->ShowCapts->click();
    EXPECT_EQ(App->ToolBarCaptionMode(), CaptionMode::None);

    Opt->ShowCapts->click();
    EXPECT_EQ(App->ToolBarCaptionMode(), CaptionMode::Selective);
}

TEST_F(OptionsDialogTest, IsAToolWindowOnTopWithItsPagesAndGroups) {
    EXPECT_EQ(Opt->windowTitle(), "Дополнительно :");
    EXPECT_EQ(Opt->windowType(), Qt::Tool);
    EXPECT_TRUE(Opt->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(Opt->minimumSize(), QSize(321, 279));
    EXPECT_EQ(Opt->maximumSize(), QSize(321, 279));
    ASSERT_EQ(Opt->PageControl1->count(), 2);
    EXPECT_EQ(Opt->PageControl1->tabText(0), "О программе");
    EXPECT_EQ(Opt->PageControl1->tabText(1), "Доп. возможности");
    EXPECT_EQ(Opt->PageControl1->currentIndex(), 0);

    QStringList groups;
    for (const QGroupBox* group : Opt->findChildren<QGroupBox*>()) groups << group->title();
    groups.sort();
    EXPECT_EQ(groups, QStringList({"Панель инструментов : ", "Полоса меню :", "Предварительный просмотр закладок :",
                                   "Строка информации :"}));
    EXPECT_TRUE(Opt->HideSBar->parentWidget() == Opt->ShowCapts->parentWidget());
    EXPECT_EQ(Opt->findChild<QLabel*>("ToCite")->text(), WebSiteAddress(State().RegRoot));
    EXPECT_FALSE(Opt->findChild<QLabel*>("Image1")->pixmap().isNull());
    EXPECT_FALSE(Opt->findChild<QPushButton*>("BitBtn1")->icon().isNull());
}

TEST_F(OptionsDialogTest, RestoringTheFileTypeConfirmsAndLeavesTheCurrentUserRoot) {
    Opt->findChild<QPushButton*>("ReAssoc")->click();

    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "Ассоциации с типами файлов восстановлены.");
    EXPECT_EQ(messages_[0].caption, "Операция завершена :");
    EXPECT_EQ(messages_[0].icon, MessageIcon::Information);
    EXPECT_EQ(State().RegRoot, platform::RegistryRoot::CurrentUser);
    EXPECT_EQ(platform::RegistryReadValue(platform::RegistryRoot::ClassesRoot, ".trdb", ""), "LectorineDatafile");
}
