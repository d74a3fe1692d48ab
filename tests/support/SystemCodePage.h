#pragma once
// Windows-1251 as the system's converter (iconv) has it, to check the program's own table
// against: the tests never convert with the code under test.

#include <iconv.h>

#include <optional>
#include <string>

// text converted from one code page to another by iconv; nothing when a character has no
// place in the target (or the text is not valid in the source).
inline std::optional<std::string> SystemConvert(const std::string& text, const char* from, const char* to) {
    iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string in = text;
    std::string out(text.size() * 4 + 4, '\0');
    char* inPointer = in.data();
    size_t inLeft = in.size();
    char* outPointer = out.data();
    size_t outLeft = out.size();
    const size_t converted = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
    iconv_close(converter);
    if (converted == static_cast<size_t>(-1) || inLeft != 0) return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

inline std::optional<std::string> SystemWindows1251(const std::string& utf8) {
    return SystemConvert(utf8, "UTF-8", "WINDOWS-1251");
}
inline std::optional<std::string> SystemUtf8FromWindows1251(const std::string& bytes) {
    return SystemConvert(bytes, "WINDOWS-1251", "UTF-8");
}
