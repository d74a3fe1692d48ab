#pragma once
// Upper-casing for the comparisons that ignore letter case (paths in the bookmark database,
// key and value names in the registry stand-in).

#include <string>
#include <string_view>

namespace platform {

// Valid UTF-8 is upper-cased code point by code point with the Unicode simple mapping
// (Latin, Greek and Cyrillic); any other text (bytes written under Windows-1251) byte by
// byte with the Windows-1251 table.
std::string UpperCaseText(std::string_view text);
// UpperCaseText(a) == UpperCaseText(b), without building either: stops at the first difference.
bool EqualIgnoringCase(std::string_view a, std::string_view b);
// The ASCII letters a to z upper-cased, every other byte as it is.
char UpperAscii(char c);
// text equals the ASCII text ascii, letter case aside (the registry's root names, the
// database's extension).
bool EqualAsciiIgnoringCase(std::string_view text, std::string_view ascii);
// UpperCaseText(Utf8OrWindows1251(text)) == upper: the text read as UTF-8 when it is valid
// UTF-8, else as Windows-1251, upper-cased code point by code point; without building it.
bool UpperCaseDecodedEquals(std::string_view text, std::string_view upper);

}  // namespace platform
