#include "settings/SettingsStore.h"

#include <QCheckBox>
#include <QLineEdit>

#include "core/Miscella.h"
#include "ui/OptionsDialog.h"

const std::string SettingsKey = "SOFTWARE\\Kestrova\\Folivant\\1.0";

namespace {

// The five values of the settings key, in the order they are written.
const char* const kShowCaptionsValue = "Подписи";
const char* const kHideToolBarValue = "Панель";
const char* const kHideStatusBarValue = "Инфо";
const char* const kHideMenuBarValue = "Меню";
const char* const kPreviewLinesValue = "МаксЛинн";

bool ReadFlag(const char* valueName) { return Miscella::TextToFlag(Miscella::ReadRegText(SettingsKey, valueName)); }

void WriteFlag(const char* valueName, const QCheckBox* box) {
    Miscella::WriteRegText(SettingsKey, valueName, Miscella::FlagToText(box->isChecked()));
}

}  // namespace

void WriteFirstRunSettings() {
    if (Miscella::RegKeyExists(SettingsKey)) return;
    Miscella::CreateRegKey(SettingsKey);
    Miscella::WriteRegText(SettingsKey, kShowCaptionsValue, "1");
    Miscella::WriteRegText(SettingsKey, kHideToolBarValue, "0");
    Miscella::WriteRegText(SettingsKey, kHideStatusBarValue, "0");
    Miscella::WriteRegText(SettingsKey, kHideMenuBarValue, "1");
    Miscella::WriteRegText(SettingsKey, kPreviewLinesValue, "10");
}

// Each box whose state changes runs its handler, which applies the option to the main
// window; the order matters (the menu bar, loaded last, wins over the toolbar).
void LoadSettings() {
    if (!Opt) return;
    Opt->ShowCapts->setChecked(ReadFlag(kShowCaptionsValue));
    Opt->HideSBar->setChecked(ReadFlag(kHideToolBarValue));
    Opt->HideStat->setChecked(ReadFlag(kHideStatusBarValue));
    Opt->HideMenuBar->setChecked(ReadFlag(kHideMenuBarValue));
    Opt->HowLines->setText(QString::fromStdString(Miscella::ReadRegText(SettingsKey, kPreviewLinesValue)));
}

void SaveSettings() {
    if (!Opt) return;
    WriteFlag(kShowCaptionsValue, Opt->ShowCapts);
    WriteFlag(kHideToolBarValue, Opt->HideSBar);
    WriteFlag(kHideStatusBarValue, Opt->HideStat);
    WriteFlag(kHideMenuBarValue, Opt->HideMenuBar);
    Miscella::WriteRegText(SettingsKey, kPreviewLinesValue, Opt->HowLines->text().toStdString());
}
