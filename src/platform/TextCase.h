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
// UpperCaseText(text) == upper, without building the upper-cased text.
bool UpperCaseEquals(std::string_view text, std::string_view upper);
// Strict UTF-8: no overlong forms, no surrogates, nothing cut short.
bool IsValidUtf8(std::string_view text);

}  // namespace platform
