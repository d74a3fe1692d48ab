#pragma once
// The five interface options, kept below the current user's registry root, and the options
// dialog's boxes that hold them while the program runs.

#include <string>

#include "logic/ReaderState.h"
#include "platform/Registry.h"

extern const std::string SettingsKey;

// The five options as the options dialog's boxes hold them.
struct InterfaceOptions {
    bool ShowCaptions = true;
    bool HideToolBar = false;
    bool HideStatusBar = false;
    bool HideMenuBar = false;
    std::string PreviewLines;  // the text of HowLines
};

// The options dialog TOpt as the settings store uses it. Setting the options sets the boxes
// in the order of the fields, and every box whose state changes runs its handler.
class OptionBoxes {
public:
    virtual InterfaceOptions Options() const = 0;
    virtual void SetOptions(const InterfaceOptions& options) = 0;

protected:
    ~OptionBoxes() = default;
};

// Writes the first-run defaults when the settings key is missing.
void WriteFirstRunSettings(platform::RegistryRoot root);
void LoadSettings(const ReaderState& state, OptionBoxes& boxes);
void SaveSettings(const ReaderState& state, const OptionBoxes& boxes);
