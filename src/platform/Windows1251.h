#pragma once
// Windows-1251, the code page of Russian Windows: the character of each byte, and texts
// converted between it and UTF-8. Bytes below 0x80 are ASCII.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The code points of the bytes 0x80..0xFF; U+FFFD for 0x98, which the page leaves unassigned.
extern const std::array<char16_t, 128> kWindows1251UpperHalf;

// The character of a byte. The unassigned 0x98 stands for U+0098, so that every byte has
// a character and comes back from it.
char32_t Windows1251Character(uint8_t byte);
// The byte of a character, or nothing when the page has no place for it.
std::optional<uint8_t> Windows1251Byte(char32_t c);

std::string Windows1251ToUtf8(std::string_view bytes);
// The text in Windows-1251; nothing when it is not valid UTF-8 or holds a character that
// the page has no place for.
std::optional<std::string> Utf8ToWindows1251(std::string_view text);

// Each byte's character, turned by a mapping of code points (none, upper-casing, ...), as
// UTF-8: the table that the walks below look bytes up in.
struct Utf8Character {
    uint8_t bytes[4];
    uint8_t length;
};
using Windows1251Utf8Table = std::array<Utf8Character, 256>;
Windows1251Utf8Table MakeWindows1251Utf8Table(char32_t (*map)(char32_t));
// The bytes, each turned into UTF-8 by the table, are utf8; stops at the first difference.
bool Windows1251TableEquals(std::string_view bytes, std::string_view utf8, const Windows1251Utf8Table& table);

// A text as the program holds it: valid UTF-8 as it is, anything else taken as
// Windows-1251 and converted to UTF-8.
std::string Utf8OrWindows1251(std::string_view text);
// Utf8OrWindows1251(text) == utf8 (valid UTF-8), without building the converted text.
bool Utf8OrWindows1251Equals(std::string_view text, std::string_view utf8);

}  // namespace platform
