// Upper-casing for the comparisons that ignore letter case.

#include "platform/TextCase.h"
#include "platform/Windows1251.h"

#include <gtest/gtest.h>

namespace {

struct CaseExample {
    const char* text;
    const char* upper;
};

TEST(UpperCaseText, MapsUtf8ByCodePointAndOtherTextByTheWindows1251Table) {
    const CaseExample cases[] = {
        {"/home/anna/books/tale.txt", "/HOME/ANNA/BOOKS/TALE.TXT"},
        {"Война и мир, ёжик", "ВОЙНА И МИР, ЁЖИК"},
        {"ґїєіў ђљњћџ", "ҐЇЄІЎ ЂЉЊЋЏ"},
        {"çàéÿ straße", "ÇÀÉŸ STRAßE"},
        {"łódź ğı", "ŁÓDŹ ĞI"},
        {"αβγ ς ώ", "ΑΒΓ Σ Ώ"},
        {"ạỳ", "ẠỲ"},
        {"123 -_ ПРОПИСНЫЕ", "123 -_ ПРОПИСНЫЕ"},
        // Windows-1251 bytes: "книга ё", and the letters of other Cyrillic alphabets.
        {"\xEA\xED\xE8\xE3\xE0 \xB8", "\xCA\xCD\xC8\xC3\xC0 \xA8"},
        {"\x83\x90\x9A\x9C\x9D\x9E\x9F\xA2\xB3\xB4\xBA\xBC\xBE\xBF",
         "\x81\x80\x8A\x8C\x8D\x8E\x8F\xA1\xB2\xA5\xAA\xA3\xBD\xAF"},
        // Not UTF-8 (an overlong form), so taken byte by byte.
        {"a\xC0\xAF", "A\xC0\xAF"},
    };
    for (const CaseExample& c : cases) EXPECT_EQ(platform::UpperCaseText(c.text), c.upper) << c.text;
}

TEST(EqualIgnoringCase, ComparesTheUpperCasedTexts) {
    EXPECT_TRUE(platform::EqualIgnoringCase("/Books/Tale.txt", "/books/TALE.txt"));
    EXPECT_TRUE(platform::EqualIgnoringCase("Сказка", "сКАЗКА"));
    EXPECT_FALSE(platform::EqualIgnoringCase("/Books/Tale.txt", "/Books/Tale.txt "));
    EXPECT_FALSE(platform::EqualIgnoringCase("Сказка", "Скaзка"));  // a Latin "a" inside
}

struct CasePair {
    const char* a;
    const char* b;
    bool equal;  // whether UpperCaseText(a) == UpperCaseText(b)
};

// The comparisons that walk the texts give the result of comparing the upper-cased texts,
// each text by its own rule, in either order.
TEST(EqualIgnoringCase, AgreesWithTheUpperCasedTextsForEachTextsOwnRule) {
    const CasePair pairs[] = {
        {"Война и мир", "ВОЙНА И МИР", true},
        {"ёлка", "ЁЛКА", true},
        {"ёлка", "ЕЛКА", false},
        {"Скaзка", "СКАЗКА", false},  // a Latin "a" inside
        {"straße", "STRAßE", true},
        {"straße", "STRASSE", false},
        {"ı", "I", true},  // two bytes against one
        {"ſ", "s", true},
        {"µ", "μ", true},
        {"ς", "σ", true},
        {"ÿ", "Ÿ", true},
        {"Книга", "Книга1", false},  // a prefix of the other
        {"Книга1", "Книга", false},
        {"", "", true},
        {"", "a", false},
        // Windows-1251 bytes ("книга ё" and "КНИГА Ё").
        {"\xEA\xED\xE8\xE3\xE0 \xB8", "\xCA\xCD\xC8\xC3\xC0 \xA8", true},
        {"\xEA\xED\xE8\xE3\xE0", "КНИГА", false},
        {"a\xC0\xAF", "A\xC0\xAF", true},
        // Not UTF-8, upper-cased byte by byte into the UTF-8 of "Р" and "ЁР".
        {"\xF0\xA0", "р", true},
        {"\xD0\x83\xF0\xA0", "ёр", true},
        {"\xD0\x83", "ё", false},  // the same first bytes, but UTF-8: "Ѓ"
    };
    for (const CasePair& p : pairs) {
        EXPECT_EQ(platform::UpperCaseText(p.a) == platform::UpperCaseText(p.b), p.equal) << p.a << " / " << p.b;
        EXPECT_EQ(platform::EqualIgnoringCase(p.a, p.b), p.equal) << p.a << " / " << p.b;
        EXPECT_EQ(platform::EqualIgnoringCase(p.b, p.a), p.equal) << p.b << " / " << p.a;
    }
}

// The names of the database are compared as they read: valid UTF-8 as UTF-8, anything else
// as Windows-1251, then upper-cased. The walk that compares without building gives the
// same answer in either order, and whichever reading makes the texts differ first.
TEST(UpperCaseDecodedEquals, ReadsEachTextAsUtf8OrWindows1251BeforeUpperCasing) {
    const CasePair pairs[] = {
        {"/Books/Tale.txt", "/books/TALE.txt", true},
        {"Война и мир", "ВОЙНА И МИР", true},
        {"ёлка", "ЕЛКА", false},
        {"straße", "STRAßE", true},
        {"Книга", "Книга1", false},
        {"", "", true},
        // "книга ё" in Windows-1251 is the same name as in UTF-8, in either letter case.
        {"\xEA\xED\xE8\xE3\xE0 \xB8", "КНИГА Ё", true},
        {"\xEA\xED\xE8\xE3\xE0 \xB8", "книга ё", true},
        {"\xCA\xCD\xC8\xC3\xC0", "\xEA\xED\xE8\xE3\xE0", true},
        {"\xEA\xED\xE8\xE3\xE0", "книги", false},
        {"\xEA\xED\xE8\xE3\xE0", "книга1", false},
        // The letters of other Cyrillic alphabets, and the page's one unassigned byte (0x98).
        {"\x83\x90\x9A\xA2\xB3\xB4\xBA\xBC\xBE\xBF", "ЃЂЉЎІҐЄЈЅЇ", true},
        {"a\x98", "A\xC2\x98", true},
        // "µ" in Windows-1251 (0xB5) upper-cases to the Greek "Μ", as in UTF-8.
        {"\xB5", "μ", true},
        // Bytes that start like UTF-8 but are not: read as Windows-1251 ("Рђ" + "р").
        {"\xD0\x90\xF0", "рђр", true},
        {"\xD0\x90\xF0", "А", false},
        // Valid UTF-8 is never read as Windows-1251: "А" is not "Рђ".
        {"\xD0\x90", "РЂ", false},
        {"\xD0\x90", "а", true},
    };
    for (const CasePair& p : pairs) {
        const std::string upperA = platform::UpperCaseText(platform::Utf8OrWindows1251(p.a));
        const std::string upperB = platform::UpperCaseText(platform::Utf8OrWindows1251(p.b));
        EXPECT_EQ(upperA == upperB, p.equal) << p.a << " / " << p.b;
        EXPECT_EQ(platform::UpperCaseDecodedEquals(p.a, upperB), p.equal) << p.a << " / " << p.b;
        EXPECT_EQ(platform::UpperCaseDecodedEquals(p.b, upperA), p.equal) << p.b << " / " << p.a;
    }
}

}  // namespace
