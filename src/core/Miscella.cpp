/*
 * Free functions between the program and the platform layer: they take apart paths, command-line
 * words, registry texts and numbers. ParseInteger reads the numbers for both TextToIntOrZero and
 * TextToFlag, so the two accept the same spellings. CutToBytes limits what ShowError shows and
 * what WriteRegText stores. The one state kept here is the error box function, which SetErrorBox
 * replaces and ShowError calls.
 */
#include "core/Miscella.h"

#include <cstdio>
#include <limits>
#include <optional>

#include "platform/Desktop.h"
#include "platform/Utf8.h"

namespace Miscella {

namespace {

const char kPathSeparator = '/';
const char kErrorCaption[] = "Ошибка :";
const char kDefaultUserName[] = "Default user";
// The registry value buffer holds a text and its terminating zero.
constexpr size_t kRegTextCapacity = 2002;
constexpr size_t kErrorTextCapacity = 4096;
// The user-name buffer holds the name and its terminating zero.
constexpr size_t kUserNameCapacity = 255;

ErrorBoxFunction& ErrorBox() {
    static ErrorBoxFunction box;
    return box;
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The whole text as a 32-bit integer: leading blanks, one sign, then decimal digits within
// the signed range or a hexadecimal 32-bit pattern ("$", "x", "X", "0x", "0X"), nothing after.
std::optional<int32_t> ParseInteger(const std::string& text) {
    size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';

    bool hexadecimal = false;
    if (pos < text.size() && (text[pos] == '$' || text[pos] == 'x' || text[pos] == 'X')) {
        hexadecimal = true;
        pos += 1;
    } else if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        hexadecimal = true;
        pos += 2;
    }
    // A prefix or sign without digits, such as "$", "0x" or "-", is no number, and neither is an
    // empty text.
    if (pos == text.size()) return std::nullopt;

    uint64_t value = 0;
    if (hexadecimal) {
        for (; pos < text.size(); ++pos) {
            int digit = HexDigitValue(text[pos]);
            if (digit < 0) return std::nullopt;
            value = value * 16 + static_cast<uint64_t>(digit);
            // Checked after each digit, so value is below 2^32 before the next multiplication and
            // cannot overflow 64 bits, however many digits follow.
            if (value > std::numeric_limits<uint32_t>::max()) return std::nullopt;
        }
        uint32_t pattern = static_cast<uint32_t>(value);
        // Negation wraps within 32 bits: "-$1" becomes the pattern FFFFFFFF and so -1, as
        // "$FFFFFFFF" does without a sign.
        if (negative) pattern = 0u - pattern;
        return static_cast<int32_t>(pattern);
    }
    // The negative side reaches one further: "-2147483648" passes, while "2147483648" is refused.
    const uint64_t limit = negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
    for (; pos < text.size(); ++pos) {
        char c = text[pos];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        if (value > limit) return std::nullopt;
    }
    // Negated in 64 bits, because 2147483648 does not fit int32_t before its sign is applied.
    return static_cast<int32_t>(negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value));
}

}  // namespace

// The title runs from after the last slash to the last dot: "/books/war.part1.txt" gives
// "war.part1".
std::string ExtractTitle(const std::string& path) {
    size_t separator = path.rfind(kPathSeparator);
    size_t start = separator == std::string::npos ? 0 : separator + 1;
    size_t dot = path.rfind('.');
    size_t end = dot == std::string::npos ? path.size() : dot;
    // The last dot may stand before the name, as in "/a.b/file" with end 2 and start 5; the test
    // keeps the unsigned difference from wrapping round and gives an empty title.
    return end > start ? path.substr(start, end - start) : std::string();
}

std::string JoinParams() {
    const std::vector<std::string>& arguments = platform::CommandLine();
    std::string joined;
    // Starts at 1 to pass over the program's own name; "my" and "book.trdb" become "my book.trdb",
    // so a path split at single blanks is whole again.
    for (size_t i = 1; i < arguments.size(); ++i) {
        if (!joined.empty()) joined += ' ';
        joined += arguments[i];
    }
    std::string withoutQuotes;
    for (char c : joined)
        if (c != '"') withoutQuotes += c;
    return withoutQuotes;
}

void ShowError(const std::string& message) {
    std::string text = CutToBytes(message, kErrorTextCapacity);
    if (ErrorBox()) {
        ErrorBox()(text, kErrorCaption);
    } else {
        std::fprintf(stderr, "%s %s\n", kErrorCaption, text.c_str());
    }
}

void SetErrorBox(ErrorBoxFunction box) { ErrorBox() = std::move(box); }

std::string UserNameOrDefault() {
    std::string name = platform::CurrentUserName();
    if (name.empty() || name.size() > kUserNameCapacity) return kDefaultUserName;
    return name;
}

std::string IntToText(int32_t value) { return std::to_string(value); }

int32_t TextToIntOrZero(const std::string& text) { return ParseInteger(text).value_or(0); }

std::string FlagToText(bool flag) { return flag ? "1" : "0"; }

// Text that is no number counts as false, "true" included; a number other than zero, such as "-1"
// or "$10", counts as true.
bool TextToFlag(const std::string& text) {
    std::optional<int32_t> value = ParseInteger(text);
    return value && *value != 0;
}

std::string ProgramDir() {
    const std::vector<std::string>& arguments = platform::CommandLine();
    if (arguments.empty()) return {};
    const std::string& executable = arguments[0];
    size_t separator = executable.rfind(kPathSeparator);
    // A bare name has no folder to give, and a file directly under the root gives an empty text
    // too; otherwise the result keeps its last slash.
    if (separator == std::string::npos || separator == 0) return {};
    return executable.substr(0, separator + 1);
}

std::string DocumentsDir() { return platform::DocumentsFolder(); }

std::string ReadRegText(platform::RegistryRoot root, const std::string& subKey, const std::string& valueName) {
    return ReadRegTexts(root, subKey, {valueName}).front();
}

std::vector<std::string> ReadRegTexts(platform::RegistryRoot root, const std::string& subKey,
                                      const std::vector<std::string>& valueNames) {
    std::vector<std::string> texts;
    // A value that is absent and one that is too long both become an empty text, so callers cannot
    // tell them from a stored empty one.
    for (std::optional<std::string>& text : platform::RegistryReadValues(root, subKey, valueNames))
        texts.push_back(text && text->size() <= kRegTextCapacity ? std::move(*text) : std::string());
    return texts;
}

bool WriteRegText(platform::RegistryRoot root, const std::string& subKey, const std::string& valueName,
                  const std::string& text) {
    // The value is stored as a zero-terminated text of at most kRegTextCapacity bytes.
    std::string stored = CutToBytes(text.substr(0, text.find('\0')), kRegTextCapacity);
    return platform::RegistryWriteValue(root, subKey, valueName, stored);
}

bool CreateRegKey(platform::RegistryRoot root, const std::string& subKey) {
    return platform::RegistryCreateKey(root, subKey);
}

bool RegKeyExists(platform::RegistryRoot root, const std::string& subKey) {
    return platform::RegistryKeyExists(root, subKey);
}

std::string CutToBytes(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // Bytes that are not UTF-8 (a name written under Windows-1251) have no sequences to keep
    // whole: a byte there is a character.
    if (!platform::IsValidUtf8(text)) return text.substr(0, maxBytes);
    // In valid UTF-8 a continuation byte right after the cut belongs to a split character.
    size_t cut = maxBytes;
    while (cut > 0 && (static_cast<uint8_t>(text[cut]) & 0xC0) == 0x80) --cut;
    // With "яя" (4 bytes) and a limit of 3, the cut at 3 falls on a continuation byte and moves
    // back to 2, leaving one "я".
    return text.substr(0, cut);
}

std::string CutToCharacters(const std::string& text, size_t maxCharacters) {
    if (!platform::IsValidUtf8(text)) return text.substr(0, maxCharacters);
    size_t end = 0;
    for (size_t characters = 0; end < text.size() && characters < maxCharacters; ++characters) {
        char32_t c = 0;
        // Adds the byte length of the decoded character, so end stays on a character border: for
        // "яz" it goes 0, 2, 3.
        end += platform::DecodeUtf8(text, end, c);
    }
    return text.substr(0, end);
}

}  // namespace Miscella
