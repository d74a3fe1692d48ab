// The five options in the registry: first-run defaults, loading them through the options
// dialog's boxes at the main window's first showing, and storing them on every close.

#include <QCheckBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <functional>

#include "SettingsFixture.h"
#include "ui/StatusPanels.h"

namespace {

const std::string kSettingsSection = "[HKEY_CURRENT_USER\\SOFTWARE\\Kestrova\\Folivant\\1.0]\n";

// Shows the options dialog as the command does and closes it the given way.
void ShowOptionsAndClose(const std::function<void()>& close) {
    QTimer::singleShot(0, close);
    App->ShowOptions->trigger();
}

void PressClose() { Opt->findChild<QPushButton*>("BitBtn1")->click(); }
void UseCloseBox() { Opt->close(); }

}  // namespace

using SettingsStoreTest = SettingsFixture;

TEST_F(SettingsStoreTest, FirstStartCreatesTheKeyWithTheFiveDefaultsInOrder) {
    WriteFirstRunSettings();

    const std::string store = ReadFileText(platform::RegistryFilePath(platform::RegistryRoot::CurrentUser));
    const size_t section = store.find(kSettingsSection);
    ASSERT_NE(section, std::string::npos) << store;
    EXPECT_EQ(store.substr(section + kSettingsSection.size()),
              "\"Подписи\"=\"1\"\n\"Панель\"=\"0\"\n\"Инфо\"=\"0\"\n\"Меню\"=\"1\"\n\"МаксЛинн\"=\"10\"\n");

    StartWindows();
    EXPECT_FALSE(App->MenuBar->isVisible());
    EXPECT_TRUE(App->SBar->isVisible());
    EXPECT_TRUE(App->Stat->isVisible());
    EXPECT_EQ(App->ToolBarCaptionMode(), CaptionMode::Selective);
    EXPECT_TRUE(Opt->ShowCapts->isChecked());
    EXPECT_FALSE(Opt->HideSBar->isChecked());
    EXPECT_FALSE(Opt->HideStat->isChecked());
    EXPECT_TRUE(Opt->HideMenuBar->isChecked());
    EXPECT_EQ(Opt->HowLines->text(), "10");
}

TEST_F(SettingsStoreTest, AnExistingKeyGainsNothingAtStart) {
    StoreSettings({{"Подписи", "1"}, {"Панель", "0"}});
    const std::string before = ReadFileText(platform::RegistryFilePath(platform::RegistryRoot::CurrentUser));

    WriteFirstRunSettings();
    StartWindows();

    EXPECT_EQ(ReadFileText(platform::RegistryFilePath(platform::RegistryRoot::CurrentUser)), before);
    EXPECT_TRUE(App->MenuBar->isVisible());
    EXPECT_FALSE(Opt->HideMenuBar->isChecked());
    EXPECT_EQ(Opt->HowLines->text(), "");
}

struct StoredOptionsCase {
    const char* name;
    RegistryValues stored;
    bool toolBarVisible, menuBarVisible, statusBarVisible;
    CaptionMode captionMode;
    QString howLines;
    RegistryValues storedOnClose;
};

void PrintTo(const StoredOptionsCase& c, std::ostream* out) { *out << c.name; }

class StoredOptionsTest : public SettingsFixture, public ::testing::WithParamInterface<StoredOptionsCase> {};

TEST_P(StoredOptionsTest, AreAppliedAtStartAndStoredBackOnClose) {
    const StoredOptionsCase& c = GetParam();
    StoreSettings(c.stored);
    StartWindows();

    EXPECT_EQ(App->SBar->isVisible(), c.toolBarVisible);
    EXPECT_EQ(App->MenuBar->isVisible(), c.menuBarVisible);
    EXPECT_EQ(App->Stat->isVisible(), c.statusBarVisible);
    EXPECT_EQ(App->ToolBarCaptionMode(), c.captionMode);
    EXPECT_EQ(Opt->HowLines->text(), c.howLines);

    ShowOptionsAndClose(PressClose);
    for (const auto& [name, text] : c.storedOnClose) EXPECT_EQ(StoredSetting(name), text) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, StoredOptionsTest,
    // clang-format off
    ::testing::Values(
        StoredOptionsCase{"BothBarsHiddenTheMenuBarWins",
                          {{"Подписи", "1"}, {"Панель", "1"}, {"Инфо", "0"}, {"Меню", "1"}, {"МаксЛинн", "10"}},
                          true, false, true, CaptionMode::Selective, "10",
                          {{"Подписи", "1"}, {"Панель", "0"}, {"Инфо", "0"}, {"Меню", "1"}, {"МаксЛинн", "10"}}},
        StoredOptionsCase{"AnyNonZeroNumberIsTrue",
                          {{"Подписи", "1"}, {"Панель", "0"}, {"Инфо", "2"}, {"Меню", "0"}, {"МаксЛинн", "5"}},
                          true, true, false, CaptionMode::Selective, "5", {{"Инфо", "1"}, {"Меню", "0"}}},
        StoredOptionsCase{"AWordIsFalse",
                          {{"Подписи", "да"}, {"Панель", "0"}, {"Инфо", "abc"}, {"Меню", "0"}, {"МаксЛинн", "3"}},
                          true, true, true, CaptionMode::None, "3", {{"Подписи", "0"}, {"Инфо", "0"}}},
        StoredOptionsCase{"TheLineCountIsKeptAsTyped",
                          {{"Подписи", "1"}, {"Панель", "0"}, {"Инфо", "0"}, {"Меню", "0"}, {"МаксЛинн", "много"}},
                          true, true, true, CaptionMode::Selective, "много", {{"МаксЛинн", "много"}}},
        StoredOptionsCase{"TheToolBarAloneHidden",
                          {{"Подписи", "0"}, {"Панель", "1"}, {"Инфо", "0"}, {"Меню", "0"}, {"МаксЛинн", ""}},
                          false, true, true, CaptionMode::None, "",
                          {{"Подписи", "0"}, {"Панель", "1"}, {"Меню", "0"}, {"МаксЛинн", ""}}}),
    // clang-format on
    [](const ::testing::TestParamInfo<StoredOptionsCase>& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, TheCloseBoxStoresExactlyAsTheButton) {
    WriteFirstRunSettings();
    StartWindows();
    Opt->HideStat->setChecked(true);
    Opt->HideSBar->setChecked(true);
    Opt->HowLines->setText("7 строк");

    ShowOptionsAndClose(PressClose);
    const std::string afterButton = ReadFileText(platform::RegistryFilePath(platform::RegistryRoot::CurrentUser));
    StoreSettings({{"Подписи", "x"}, {"Панель", "x"}, {"Инфо", "x"}, {"Меню", "x"}, {"МаксЛинн", "x"}});
    ShowOptionsAndClose(UseCloseBox);

    EXPECT_EQ(ReadFileText(platform::RegistryFilePath(platform::RegistryRoot::CurrentUser)), afterButton);
    EXPECT_EQ(StoredSetting("Панель"), "1");
    EXPECT_EQ(StoredSetting("Меню"), "0");
    EXPECT_EQ(StoredSetting("МаксЛинн"), "7 строк");
}

TEST_F(SettingsStoreTest, ALineCountBeyondTheValueLimitIsCutAtAWholeCharacter) {
    WriteFirstRunSettings();
    StartWindows();
    Opt->HowLines->setText(QString(1500, QChar(0x0436)));  // "ж", two bytes each

    ShowOptionsAndClose(PressClose);

    EXPECT_EQ(Miscella::ReadRegText(SettingsKey, "МаксЛинн"), QString(1001, QChar(0x0436)).toStdString());
}

TEST_F(SettingsStoreTest, AKeyRemovedWhileRunningIsNotCreatedAgainOnClose) {
    WriteFirstRunSettings();
    StartWindows();
    WriteFileText(platform::RegistryFilePath(platform::RegistryRoot::CurrentUser), "REGEDIT4\n");

    ShowOptionsAndClose(PressClose);

    EXPECT_FALSE(Miscella::RegKeyExists(SettingsKey));
}
