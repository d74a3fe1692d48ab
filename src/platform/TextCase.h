#pragma once
// Upper-casing for the comparisons that ignore letter case (paths in the bookmark database,
// key and value names in the registry stand-in).

#include <string>

namespace platform {

// Valid UTF-8 is upper-cased code point by code point with the Unicode simple mapping
// (Latin, Greek and Cyrillic); any other text (bytes written under Windows-1251) byte by
// byte with the Windows-1251 table.
std::string UpperCaseText(const std::string& text);
bool EqualIgnoringCase(const std::string& a, const std::string& b);
// Strict UTF-8: no overlong forms, no surrogates, nothing cut short.
bool IsValidUtf8(const std::string& text);

}  // namespace platform
