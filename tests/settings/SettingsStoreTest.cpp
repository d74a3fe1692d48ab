// The five options in the registry: first-run defaults, loading them through the options
// dialog's boxes at the main window's first showing, and storing them on every close.

#include <QCheckBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <filesystem>
#include <functional>

#include "HeldByAnotherProcess.h"
#include "SettingsFixture.h"
#include "ui/StatusPanels.h"

namespace {

// The closing line break belongs to the text, so whatever follows a match begins with the first
// value's line.
const std::string kSettingsSection = "[HKEY_CURRENT_USER\\SOFTWARE\\Kestrova\\Folivant\\1.0]\n";
// Built from the constant above, which must stay defined first: constants in one file are
// initialised in the order they are written.
const std::string kStoreHead = "REGEDIT4\n\n" + kSettingsSection;

// Shows the options dialog as the main window's command does and closes it the given way.
void ShowOptionsAndClose(TApp& app, TOpt& options, const std::function<void(TOpt&)>& close) {
    // The close is queued before the command is triggered, so that it runs from the event loop
    // once the dialog is up. Placed after trigger(), it could not help a dialog that keeps
    // trigger() from returning. The function is copied into the timer's lambda, but the dialog is
    // held by reference and must outlive the call.
    QTimer::singleShot(0, [&options, close] { close(options); });
    app.ShowOptions->trigger();
}

// The button is looked up by its object name, so renaming it in the dialog breaks the tests that
// close this way.
void PressClose(TOpt& options) { options.findChild<QPushButton*>("BitBtn1")->click(); }
void UseCloseBox(TOpt& options) { options.close(); }

}  // namespace

using SettingsStoreTest = SettingsFixture;

TEST_F(SettingsStoreTest, FirstStartCreatesTheKeyWithTheFiveDefaultsInOrder) {
    WriteFirstRunSettings(platform::RegistryRoot::CurrentUser);

    // The raw file is read because the order of the values matters here, and reading them one by
    // one would not show it.
    const std::string store = ReadFileText(platform::RegistryFilePath(platform::RegistryRoot::CurrentUser));
    const size_t section = store.find(kSettingsSection);
    // Without a match, the position computed for substr below would wrap round and compare
    // unrelated text.
    ASSERT_NE(section, std::string::npos) << store;
    // The comparison runs to the end of the file, so an additional value or section would fail it
    // as well.
    EXPECT_EQ(store.substr(section + kSettingsSection.size()),
              "\"Подписи\"=\"1\"\n\"Панель\"=\"0\"\n\"Инфо\"=\"0\"\n\"Меню\"=\"1\"\n\"МаксЛинн\"=\"10\"\n");

    // "Подписи" switches captions on, while the other three flags hide a bar when set. The stored
    // 1, 0, 0, 1 thus gives captions, toolbar and status panel, but no menu bar.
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

// Another process holds the store's lock through the first start: after the wait the first
// run's options apply for this run, though none could be written.
TEST_F(SettingsStoreTest, AFirstStartWhoseStoreIsHeldShowsTheFirstRunOptions) {
    const std::string store = platform::RegistryFilePath(platform::RegistryRoot::CurrentUser);
    // Nothing has been stored yet in the fresh home, so the folder for the lock file is made here.
    std::filesystem::create_directories(std::filesystem::path(store).parent_path());
    WriteFileText(store + ".lock", "");
    // The holder lives until the end of the test, so the lock covers both the writing of the
    // defaults and the start of the windows.
    HeldByAnotherProcess holder(store + ".lock");
    ASSERT_TRUE(holder.Holding());

    WriteFirstRunSettings(platform::RegistryRoot::CurrentUser);
    StartWindows();

    // With no store on disk, the options checked below cannot have been read from it.
    EXPECT_FALSE(std::filesystem::exists(store));
    EXPECT_FALSE(App->MenuBar->isVisible());
    EXPECT_TRUE(App->SBar->isVisible());
    EXPECT_EQ(App->ToolBarCaptionMode(), CaptionMode::Selective);
    EXPECT_TRUE(Opt->ShowCapts->isChecked());
    EXPECT_TRUE(Opt->HideMenuBar->isChecked());
    EXPECT_EQ(Opt->HowLines->text(), "10");
}

// Two of the five values are enough for the key to count as existing, so no defaults are added.
// The missing ones do not fall back to the first run's either: the menu bar shows, and the line
// count is empty instead of "10".
TEST_F(SettingsStoreTest, AnExistingKeyGainsNothingAtStart) {
    StoreSettings({{"Подписи", "1"}, {"Панель", "0"}});
    const std::string before = ReadFileText(platform::RegistryFilePath(platform::RegistryRoot::CurrentUser));

    WriteFirstRunSettings(platform::RegistryRoot::CurrentUser);
    StartWindows();

    EXPECT_EQ(ReadFileText(platform::RegistryFilePath(platform::RegistryRoot::CurrentUser)), before);
    EXPECT_TRUE(App->MenuBar->isVisible());
    EXPECT_FALSE(Opt->HideMenuBar->isChecked());
    EXPECT_EQ(Opt->HowLines->text(), "");
}

// howLines is text because the field is kept as typed. storedOnClose may list only some of the
// values; the test compares just those.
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

// Follows the options both ways: from the registry into the boxes and bars at start, then from the
// boxes back into the registry when the dialog closes.
TEST_P(StoredOptionsTest, AreAppliedAtStartAndStoredBackOnClose) {
    const StoredOptionsCase& c = GetParam();
    StoreSettings(c.stored);
    StartWindows();

    EXPECT_EQ(App->SBar->isVisible(), c.toolBarVisible);
    EXPECT_EQ(App->MenuBar->isVisible(), c.menuBarVisible);
    EXPECT_EQ(App->Stat->isVisible(), c.statusBarVisible);
    EXPECT_EQ(App->ToolBarCaptionMode(), c.captionMode);
    EXPECT_EQ(Opt->HowLines->text(), c.howLines);

    ShowOptionsAndClose(*App, *Opt, PressClose);
    // A value missing from the registry comes back as an empty optional, which equals no text, so
    // it fails the comparison too.
    for (const auto& [name, text] : c.storedOnClose) EXPECT_EQ(StoredSetting(name), text) << name;
}

// Flags pass through check boxes, so closing stores them as "1" or "0": the "2" comes back as "1"
// and "да" as "0". When both bars are to be hidden, the toolbar is shown and its value goes from
// "1" to "0", while the menu bar's stays "1". The line count never becomes a number on the way, so
// "много" returns unchanged.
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
    WriteFirstRunSettings(platform::RegistryRoot::CurrentUser);
    StartWindows();
    Opt->HideStat->setChecked(true);
    // This clears the menu-bar box that the first run had checked, which is why "Меню" is expected
    // as "0" at the end.
    Opt->HideSBar->setChecked(true);
    Opt->HowLines->setText("7 строк");

    ShowOptionsAndClose(*App, *Opt, PressClose);
    const std::string afterButton = ReadFileText(platform::RegistryFilePath(platform::RegistryRoot::CurrentUser));
    // Every value is spoiled between the two closings. Otherwise the files would match even if the
    // second close stored nothing. The boxes keep their state, as the settings are not loaded
    // again when the dialog reopens.
    StoreSettings({{"Подписи", "x"}, {"Панель", "x"}, {"Инфо", "x"}, {"Меню", "x"}, {"МаксЛинн", "x"}});
    ShowOptionsAndClose(*App, *Opt, UseCloseBox);

    EXPECT_EQ(ReadFileText(platform::RegistryFilePath(platform::RegistryRoot::CurrentUser)), afterButton);
    // Equal files could still be equally wrong, so three of the values are also checked by
    // themselves.
    EXPECT_EQ(StoredSetting("Панель"), "1");
    EXPECT_EQ(StoredSetting("Меню"), "0");
    EXPECT_EQ(StoredSetting("МаксЛинн"), "7 строк");
}

// The typed text takes 1500 × 2 = 3000 bytes, and 1001 characters, or 2002 bytes, are kept. A cut
// after an odd number of bytes would leave half a character at the end.
TEST_F(SettingsStoreTest, ALineCountBeyondTheValueLimitIsCutAtAWholeCharacter) {
    WriteFirstRunSettings(platform::RegistryRoot::CurrentUser);
    StartWindows();
    Opt->HowLines->setText(QString(1500, QChar(0x0436)));  // "ж", two bytes each

    ShowOptionsAndClose(*App, *Opt, PressClose);

    EXPECT_EQ(Miscella::ReadRegText(platform::RegistryRoot::CurrentUser, SettingsKey, "МаксЛинн"),
              QString(1001, QChar(0x0436)).toStdString());
}

TEST_F(SettingsStoreTest, AKeyRemovedWhileRunningIsNotCreatedAgainOnClose) {
    WriteFirstRunSettings(platform::RegistryRoot::CurrentUser);
    StartWindows();
    // Replacing the file with its bare heading removes the key behind the running program's back;
    // the close must then leave it absent instead of storing the boxes.
    WriteFileText(platform::RegistryFilePath(platform::RegistryRoot::CurrentUser), "REGEDIT4\n");

    ShowOptionsAndClose(*App, *Opt, PressClose);

    EXPECT_FALSE(Miscella::RegKeyExists(platform::RegistryRoot::CurrentUser, SettingsKey));
}

// A store with a line that cannot be read, through a start, the options dialog's close and
// the program's close: the other options apply, no default is written over them, and the
// line is still where it was.
struct DamagedStoreCase {
    const char* name;
    std::string damaged;  // the whole store as the user left it
    // The toolbar has no field here because it is expected to be visible in every case.
    bool menuBarVisible, statusBarVisible;
    QString howLines;
    std::string afterClose;  // the store once the options dialog and the program have closed
};

void PrintTo(const DamagedStoreCase& c, std::ostream* out) { *out << c.name; }

class DamagedStoreTest : public SettingsFixture, public ::testing::WithParamInterface<DamagedStoreCase> {};

TEST_P(DamagedStoreTest, TheOtherOptionsApplyAndTheLineSurvivesTheClose) {
    const DamagedStoreCase& c = GetParam();
    const std::string path = platform::RegistryFilePath(platform::RegistryRoot::CurrentUser);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Written straight to the file, because StoreSettings takes only names and texts and cannot
    // express a dword, a hex value or a stray blank.
    WriteFileText(path, c.damaged);

    // Called as at a real start. The key is present in each damaged store, so this must add
    // nothing.
    WriteFirstRunSettings(platform::RegistryRoot::CurrentUser);
    StartWindows();
    // Checked before any closing, so a change made by start-up is told apart from one made by the
    // close.
    EXPECT_EQ(ReadFileText(path), c.damaged);
    EXPECT_TRUE(App->SBar->isVisible());
    EXPECT_EQ(App->MenuBar->isVisible(), c.menuBarVisible);
    EXPECT_EQ(App->Stat->isVisible(), c.statusBarVisible);
    EXPECT_EQ(Opt->HowLines->text(), c.howLines);

    ShowOptionsAndClose(*App, *Opt, PressClose);
    // The program is closed after the dialog, so the final comparison covers whatever either close
    // writes.
    App->close();
    EXPECT_EQ(ReadFileText(path), c.afterClose);
    // The store must be kept in place and updated there, not set aside under another name.
    EXPECT_FALSE(std::filesystem::exists(path + ".bad"));
    EXPECT_TRUE(messages_.empty());
}

// Four cases end with the very text they began with. Lines with a blank before or after them are
// still read: the indented "Инфо" hides the status panel, and "25" reaches the line count. The hex
// value keeps its continuation line, and the "Меню" of the other section has no effect on the menu
// bar. In the Dword case the close keeps the unreadable line and puts "Меню"="0" directly behind
// it, not at the end.
INSTANTIATE_TEST_SUITE_P(
    Lines, DamagedStoreTest,
    // clang-format off
    ::testing::Values(
        DamagedStoreCase{"TrailingBlank",
                         kStoreHead + "\"Подписи\"=\"1\"\n\"Панель\"=\"0\"\n\"Инфо\"=\"0\"\n\"Меню\"=\"1\"\n\"МаксЛинн\"=\"25\" \n",
                         false, true, "25",
                         kStoreHead + "\"Подписи\"=\"1\"\n\"Панель\"=\"0\"\n\"Инфо\"=\"0\"\n\"Меню\"=\"1\"\n\"МаксЛинн\"=\"25\" \n"},
        DamagedStoreCase{"LeadingBlank",
                         kStoreHead + "\"Подписи\"=\"1\"\n\"Панель\"=\"0\"\n  \"Инфо\"=\"1\"\n\"Меню\"=\"1\"\n\"МаксЛинн\"=\"10\"\n",
                         false, false, "10",
                         kStoreHead + "\"Подписи\"=\"1\"\n\"Панель\"=\"0\"\n  \"Инфо\"=\"1\"\n\"Меню\"=\"1\"\n\"МаксЛинн\"=\"10\"\n"},
        // A number stored as a word reads as empty text: the menu-bar option is off.
        DamagedStoreCase{"Dword",
                         kStoreHead + "\"Подписи\"=\"1\"\n\"Панель\"=\"0\"\n\"Инфо\"=\"0\"\n\"Меню\"=dword:00000001\n\"МаксЛинн\"=\"10\"\n",
                         true, true, "10",
                         kStoreHead + "\"Подписи\"=\"1\"\n\"Панель\"=\"0\"\n\"Инфо\"=\"0\"\n\"Меню\"=dword:00000001\n\"Меню\"=\"0\"\n\"МаксЛинн\"=\"10\"\n"},
        DamagedStoreCase{"Hex",
                         kStoreHead + "\"Подписи\"=\"1\"\n\"Окно\"=hex:64,00,\\\n  00,00\n\"Панель\"=\"0\"\n\"Инфо\"=\"0\"\n\"Меню\"=\"1\"\n\"МаксЛинн\"=\"7\"\n",
                         false, true, "7",
                         kStoreHead + "\"Подписи\"=\"1\"\n\"Окно\"=hex:64,00,\\\n  00,00\n\"Панель\"=\"0\"\n\"Инфо\"=\"0\"\n\"Меню\"=\"1\"\n\"МаксЛинн\"=\"7\"\n"},
        DamagedStoreCase{"UnknownSection",
                         kStoreHead + "\"Подписи\"=\"1\"\n\"Панель\"=\"0\"\n\"Инфо\"=\"0\"\n\"Меню\"=\"1\"\n\"МаксЛинн\"=\"10\"\n"
                             "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrova\\Folivant\\1.0]\n\"Меню\"=\"0\"\n",
                         false, true, "10",
                         kStoreHead + "\"Подписи\"=\"1\"\n\"Панель\"=\"0\"\n\"Инфо\"=\"0\"\n\"Меню\"=\"1\"\n\"МаксЛинн\"=\"10\"\n"
                             "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrova\\Folivant\\1.0]\n\"Меню\"=\"0\"\n"},
        // The line's own option is missing, so the close adds it behind the others.
        DamagedStoreCase{"NoEqualsSign",
                         kStoreHead + "\"Подписи\"=\"1\"\n\"Панель\"=\"0\"\n\"Инфо\" \"1\"\n\"Меню\"=\"1\"\n\"МаксЛинн\"=\"10\"\n",
                         false, true, "10",
                         kStoreHead + "\"Подписи\"=\"1\"\n\"Панель\"=\"0\"\n\"Инфо\" \"1\"\n\"Меню\"=\"1\"\n\"МаксЛинн\"=\"10\"\n\"Инфо\"=\"0\"\n"}),
    // clang-format on
    [](const ::testing::TestParamInfo<DamagedStoreCase>& info) { return std::string(info.param.name); });
