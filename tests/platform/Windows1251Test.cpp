// The Windows-1251 code page of the database texts, checked against the system's converter.

#include "platform/Windows1251.h"

#include <gtest/gtest.h>

#include "SystemCodePage.h"

namespace {

std::string AllBytes() {
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte) bytes += static_cast<char>(byte);
    return bytes;
}

TEST(Windows1251, EveryByteReadsAsTheSystemsCharacterAndComesBack) {
    for (int byte = 0; byte < 256; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        const std::string utf8 = platform::Windows1251ToUtf8(one);
        // The system leaves 0x98 without a character; it stands for U+0098 here.
        EXPECT_EQ(utf8, byte == 0x98 ? std::string("\xC2\x98") : SystemUtf8FromWindows1251(one).value()) << byte;
        EXPECT_EQ(platform::Utf8ToWindows1251(utf8), one) << byte;
    }
    EXPECT_EQ(platform::Utf8ToWindows1251(platform::Windows1251ToUtf8(AllBytes())), AllBytes());
}

TEST(Windows1251, TextsWithACharacterOutsideThePageOrNotUtf8HaveNoWindows1251Form) {
    const struct {
        const char* text;
        std::optional<std::string> bytes;
    } cases[] = {
        {"/home/anna/Книги/Сказка №1 — «Ёж».txt", SystemWindows1251("/home/anna/Книги/Сказка №1 — «Ёж».txt")},
        {"", std::string()},
        {"Café", std::nullopt},
        {"Ομηρος", std::nullopt},
        {"書", std::nullopt},
        {"\xEA\xED\xE8\xE3\xE0", std::nullopt},  // Windows-1251 already, not UTF-8
    };
    for (const auto& c : cases) EXPECT_EQ(platform::Utf8ToWindows1251(c.text), c.bytes) << c.text;
}

TEST(Windows1251, ATextReadsAsUtf8WhenItIsAndElseAsWindows1251) {
    const struct {
        const char* text;
        const char* reads;
    } cases[] = {
        {"/home/anna/Книги/Сказка.txt", "/home/anna/Книги/Сказка.txt"},
        {"C:\\\xCA\xED\xE8\xE3\xE8\\\xD1\xEA\xE0\xE7\xEA\xE0.txt", "C:\\Книги\\Сказка.txt"},
        {"\xD0\x90", "А"},               // valid UTF-8, though it is also "Рђ" in Windows-1251
        {"\xD0\x90\xF0", "Рђр"},         // cut short, so not UTF-8
        {"\xC0\xAF", "АЇ"},              // an overlong form is not UTF-8
        {"\xED\xA0\x80", "н\xC2\xA0Ђ"},  // nor is a surrogate (here "н", a no-break space, "Ђ")
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::Utf8OrWindows1251(c.text), c.reads) << c.text;
        EXPECT_TRUE(platform::Utf8OrWindows1251Equals(c.text, c.reads)) << c.text;
        EXPECT_FALSE(platform::Utf8OrWindows1251Equals(c.text, std::string(c.reads) + "x")) << c.text;
        EXPECT_FALSE(platform::Utf8OrWindows1251Equals(std::string(c.text) + "x", c.reads)) << c.text;
    }
    EXPECT_FALSE(platform::Utf8OrWindows1251Equals("\xD0\x90", "Рђ"));
    EXPECT_FALSE(platform::Utf8OrWindows1251Equals("Книга", "книга"));  // letter case counts
}

}  // namespace
