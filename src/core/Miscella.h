#pragma once
// The program's shared free routines: titles of paths, the command line, the error box,
// the user name, conversions between integers, flags and text, the program's and the
// user's folders, and four routines over the registry stand-in under the root they are given
// (the program keeps its RegRoot in its state).
// No routine throws: every failure becomes an empty text, a zero, false or a message box.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Registry.h"

namespace Miscella {

std::string ExtractTitle(const std::string& path);
std::string JoinParams();
void ShowError(const std::string& message);
std::string UserNameOrDefault();
std::string IntToText(int32_t value);
int32_t TextToIntOrZero(const std::string& text);
std::string FlagToText(bool flag);
bool TextToFlag(const std::string& text);
std::string ProgramDir();
std::string DocumentsDir();
std::string ReadRegText(platform::RegistryRoot root, const std::string& subKey, const std::string& valueName);
// ReadRegText of several values of one key, from one reading of the store.
std::vector<std::string> ReadRegTexts(platform::RegistryRoot root, const std::string& subKey,
                                      const std::vector<std::string>& valueNames);
bool WriteRegText(platform::RegistryRoot root, const std::string& subKey, const std::string& valueName,
                  const std::string& text);
bool CreateRegKey(platform::RegistryRoot root, const std::string& subKey);
bool RegKeyExists(platform::RegistryRoot root, const std::string& subKey);

// The longest prefix of at most maxBytes bytes that does not split a UTF-8 sequence; text
// that is not valid UTF-8 (Windows-1251 bytes) is cut at maxBytes.
std::string CutToBytes(const std::string& text, size_t maxBytes);
// The first maxCharacters characters: code points of valid UTF-8, bytes of any other text.
std::string CutToCharacters(const std::string& text, size_t maxCharacters);

// ShowError's box: (text, caption). The UI installs its message box here; until then the
// message goes to standard error.
using ErrorBoxFunction = std::function<void(const std::string& text, const std::string& caption)>;
void SetErrorBox(ErrorBoxFunction box);

}  // namespace Miscella
