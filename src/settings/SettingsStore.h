#pragma once
// The five interface options, kept below the current user's registry root.

#include <string>

extern const std::string SettingsKey;

void WriteFirstRunSettings();
void LoadSettings();
void SaveSettings();
