#include "logic/settings/SettingsStore.h"

#include <algorithm>
#include <vector>

#include "core/Miscella.h"

const std::string SettingsKey = "SOFTWARE\\Kestrova\\Folivant\\1.0";

namespace {

// The five values of the settings key, in the order they are written.
const char* const kShowCaptionsValue = "Подписи";
const char* const kHideToolBarValue = "Панель";
const char* const kHideStatusBarValue = "Инфо";
const char* const kHideMenuBarValue = "Меню";
const char* const kPreviewLinesValue = "МаксЛинн";

const std::vector<std::string> kValueNames = {kShowCaptionsValue, kHideToolBarValue, kHideStatusBarValue,
                                              kHideMenuBarValue, kPreviewLinesValue};
// The first run's texts of the five values, in their order.
const std::vector<std::string> kFirstRunTexts = {"1", "0", "0", "1", "10"};

}  // namespace

void WriteFirstRunSettings(platform::RegistryRoot root) {
    if (Miscella::RegKeyExists(root, SettingsKey)) return;
    Miscella::CreateRegKey(root, SettingsKey);
    for (size_t i = 0; i < kValueNames.size(); ++i)
        Miscella::WriteRegText(root, SettingsKey, kValueNames[i], kFirstRunTexts[i]);
}

// The five values come from one reading of the store; a store without the key (its first
// run could not write it: nothing is read then, and the key is looked for only so) gives the
// first run's values for this run. Each box whose state
// changes runs its handler, which applies the option to the main window; the order matters
// (the menu bar, loaded last, wins over the toolbar).
void LoadSettings(const ReaderState& state, OptionBoxes& boxes) {
    std::vector<std::string> texts = Miscella::ReadRegTexts(state.RegRoot, SettingsKey, kValueNames);
    const bool nothingRead = std::all_of(texts.begin(), texts.end(), [](const std::string& t) { return t.empty(); });
    if (nothingRead && !Miscella::RegKeyExists(state.RegRoot, SettingsKey)) texts = kFirstRunTexts;
    InterfaceOptions options;
    options.ShowCaptions = Miscella::TextToFlag(texts[0]);
    options.HideToolBar = Miscella::TextToFlag(texts[1]);
    options.HideStatusBar = Miscella::TextToFlag(texts[2]);
    options.HideMenuBar = Miscella::TextToFlag(texts[3]);
    options.PreviewLines = texts[4];
    boxes.SetOptions(options);
}

void SaveSettings(const ReaderState& state, const OptionBoxes& boxes) {
    const InterfaceOptions options = boxes.Options();
    const auto writeFlag = [&](const char* valueName, bool flag) {
        Miscella::WriteRegText(state.RegRoot, SettingsKey, valueName, Miscella::FlagToText(flag));
    };
    writeFlag(kShowCaptionsValue, options.ShowCaptions);
    writeFlag(kHideToolBarValue, options.HideToolBar);
    writeFlag(kHideStatusBarValue, options.HideStatusBar);
    writeFlag(kHideMenuBarValue, options.HideMenuBar);
    Miscella::WriteRegText(state.RegRoot, SettingsKey, kPreviewLinesValue, options.PreviewLines);
}
