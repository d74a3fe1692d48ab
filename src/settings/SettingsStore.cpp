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

// The five values come from one reading of the store. Each box whose state changes runs
// its handler, which applies the option to the main window; the order matters (the menu
// bar, loaded last, wins over the toolbar).
void LoadSettings() {
    if (!Opt) return;
    const std::vector<std::string> texts = Miscella::ReadRegTexts(
        SettingsKey,
        {kShowCaptionsValue, kHideToolBarValue, kHideStatusBarValue, kHideMenuBarValue, kPreviewLinesValue});
    Opt->ShowCapts->setChecked(Miscella::TextToFlag(texts[0]));
    Opt->HideSBar->setChecked(Miscella::TextToFlag(texts[1]));
    Opt->HideStat->setChecked(Miscella::TextToFlag(texts[2]));
    Opt->HideMenuBar->setChecked(Miscella::TextToFlag(texts[3]));
    Opt->HowLines->setText(QString::fromStdString(texts[4]));
}

void SaveSettings() {
    if (!Opt) return;
    WriteFlag(kShowCaptionsValue, Opt->ShowCapts);
    WriteFlag(kHideToolBarValue, Opt->HideSBar);
    WriteFlag(kHideStatusBarValue, Opt->HideStat);
    WriteFlag(kHideMenuBarValue, Opt->HideMenuBar);
    Miscella::WriteRegText(SettingsKey, kPreviewLinesValue, Opt->HowLines->text().toStdString());
}
