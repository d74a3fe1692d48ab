// The options dialog: its check boxes act on the main window at once, the toolbar and the
// menu bar are never hidden together, and the button that restores the file type.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>

#include "InDialog.h"
#include "SettingsFixture.h"
#include "logic/settings/OutsidePrograms.h"
#include "ui/StatusPanels.h"

// Clicks the options dialog's controls and checks the main window straight after, with no
// confirming step between. The constructor stores the first-run settings before it starts the
// windows, because the main window's first showing loads them into the boxes. Four tests work on
// the boxes without opening the dialog. The other two open it through the main window's command
// and act on it while it is up.
class OptionsDialogTest : public SettingsFixture {
protected:
    OptionsDialogTest() {
        WriteFirstRunSettings(platform::RegistryRoot::CurrentUser);  // the menu bar starts hidden
        StartWindows();
    }
};

// The menu bar is already hidden here, so hiding the toolbar too would leave neither; the click
// must also clear the other box and bring the menu bar back.
TEST_F(OptionsDialogTest, HidingTheToolBarShowsTheMenuBarFirst) {
    ASSERT_FALSE(App->MenuBar->isVisible());

    Opt->HideSBar->click();

    EXPECT_TRUE(Opt->HideSBar->isChecked());
    EXPECT_FALSE(Opt->HideMenuBar->isChecked());
    EXPECT_TRUE(App->MenuBar->isVisible());
    EXPECT_FALSE(App->SBar->isVisible());
}

TEST_F(OptionsDialogTest, HidingTheMenuBarShowsTheToolBarFirst) {
    // This also clears HideMenuBar, which start-up had checked. The click below therefore checks
    // that box instead of clearing it.
    Opt->HideSBar->setChecked(true);
    ASSERT_FALSE(App->SBar->isVisible());

    Opt->HideMenuBar->click();

    EXPECT_FALSE(Opt->HideSBar->isChecked());
    EXPECT_TRUE(Opt->HideMenuBar->isChecked());
    EXPECT_TRUE(App->SBar->isVisible());
    EXPECT_FALSE(App->MenuBar->isVisible());
}

TEST_F(OptionsDialogTest, ClearingABoxShowsItsBarAndTouchesNothingElse) {
    // The status panel is hidden first as a witness: showing the menu bar must not bring it back.
    Opt->HideStat->click();
    EXPECT_FALSE(App->Stat->isVisible());

    // The box starts checked, so this click clears it.
    Opt->HideMenuBar->click();

    EXPECT_TRUE(App->MenuBar->isVisible());
    EXPECT_TRUE(App->SBar->isVisible());
    EXPECT_FALSE(App->Stat->isVisible());
    EXPECT_FALSE(Opt->HideSBar->isChecked());

    Opt->HideStat->click();
    EXPECT_TRUE(App->Stat->isVisible());
}

TEST_F(OptionsDialogTest, TheCaptionBoxSwitchesTheToolBarsCaptionMode) {
    // The box starts checked, so the first click turns captions off and the second returns to the
    // selective mode.
    Opt->ShowCapts->click();
    EXPECT_EQ(App->ToolBarCaptionMode(), CaptionMode::None);

    Opt->ShowCapts->click();
    EXPECT_EQ(App->ToolBarCaptionMode(), CaptionMode::Selective);
}

// The pages are built at the dialog's first showing: through "Опции" (F1), as the user
// first opens it, with the boxes on them as start-up set them.
TEST_F(OptionsDialogTest, IsAToolWindowOnTopWithItsPagesAndGroupsWhenFirstShown) {
    EXPECT_EQ(Opt->PageControl1, nullptr);
    InDialog(App->ShowOptions, [&] {
        EXPECT_EQ(Opt->windowTitle(), "Дополнительно :");
        EXPECT_EQ(Opt->windowType(), Qt::Tool);
        // windowType() yields only the type part of the flags, so the on-top hint needs its own
        // test.
        EXPECT_TRUE(Opt->windowFlags() & Qt::WindowStaysOnTopHint);
        // Equal minimum and maximum sizes keep the user from resizing the dialog.
        EXPECT_EQ(Opt->minimumSize(), QSize(321, 279));
        EXPECT_EQ(Opt->maximumSize(), QSize(321, 279));
        EXPECT_FALSE(Opt->windowIcon().isNull());
        ASSERT_NE(Opt->PageControl1, nullptr);
        ASSERT_EQ(Opt->PageControl1->count(), 2);
        EXPECT_EQ(Opt->PageControl1->tabText(0), "О программе");
        EXPECT_EQ(Opt->PageControl1->tabText(1), "Доп. возможности");
        EXPECT_EQ(Opt->PageControl1->currentIndex(), 0);

        QStringList groups;
        for (const QGroupBox* group : Opt->findChildren<QGroupBox*>()) groups << group->title();
        // Sorting makes the comparison independent of the order in which the groups were created.
        // The expected list must stay in sorted order, and its trailing blanks count.
        groups.sort();
        EXPECT_EQ(groups, QStringList({"Панель инструментов : ", "Полоса меню :", "Предварительный просмотр закладок :",
                                       "Строка информации :"}));
        // Position and height must match exactly, but the width is only a lower bound: a box
        // listed at 97 may be 110 wide, not 90.
        const struct {
            QCheckBox* control;
            const char* group;
            QRect geometry;
            bool checked;
        } boxes[] = {
            {Opt->HideStat, "Строка информации :", QRect(10, 20, 97, 17), false},
            {Opt->HideMenuBar, "Полоса меню :", QRect(10, 20, 97, 17), true},  // the first run's default
            {Opt->ShowCapts, "Панель инструментов : ", QRect(10, 19, 126, 17), true},
            {Opt->HideSBar, "Панель инструментов : ", QRect(160, 20, 101, 17), false},
        };
        for (const auto& box : boxes) {
            SCOPED_TRACE(box.control->objectName().toStdString());
            const auto* group = qobject_cast<const QGroupBox*>(box.control->parentWidget());
            // The cast gives null when the parent is not a group box, so the loop stops before
            // using it.
            ASSERT_NE(group, nullptr);
            EXPECT_EQ(group->title(), box.group);
            EXPECT_EQ(box.control->pos(), box.geometry.topLeft());
            EXPECT_EQ(box.control->height(), box.geometry.height());
            EXPECT_GE(box.control->width(), box.geometry.width());
            EXPECT_EQ(box.control->isChecked(), box.checked);
        }
        EXPECT_EQ(qobject_cast<const QGroupBox*>(Opt->HowLines->parentWidget())->title(),
                  "Предварительный просмотр закладок :");
        EXPECT_EQ(Opt->HowLines->text(), "10");
        EXPECT_EQ(Opt->findChild<QLabel*>("ToCite")->text(), WebSiteAddress(State().RegRoot));
        EXPECT_FALSE(Opt->findChild<QLabel*>("Image1")->pixmap().isNull());
        EXPECT_FALSE(Opt->findChild<QPushButton*>("BitBtn1")->icon().isNull());
    });
    EXPECT_FALSE(Opt->isVisible());
}

// The restore writes below the classes root, yet the program's own settings root must still be the
// current user afterwards.
TEST_F(OptionsDialogTest, RestoringTheFileTypeConfirmsAndLeavesTheCurrentUserRoot) {
    InDialog(App->ShowOptions, [&] { Opt->findChild<QPushButton*>("ReAssoc")->click(); });

    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "Ассоциации с типами файлов восстановлены.");
    EXPECT_EQ(messages_[0].caption, "Операция завершена :");
    EXPECT_EQ(messages_[0].icon, MessageIcon::Information);
    EXPECT_EQ(State().RegRoot, platform::RegistryRoot::CurrentUser);
    EXPECT_EQ(platform::RegistryReadValue(platform::RegistryRoot::ClassesRoot, ".trdb", ""), "LectorineDatafile");
}
