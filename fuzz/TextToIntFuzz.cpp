// TextToIntOrZero and TextToFlag on any text: they agree with each other, every value
// comes back from its own decimal text, and plain decimal texts give what strtoll gives.

#include <cerrno>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "core/Miscella.h"

namespace {

// Blanks, a sign, decimal digits and nothing else.
bool IsPlainDecimal(const std::string& text) {
    size_t pos = text.find_first_not_of(' ');
    if (pos == std::string::npos) return false;
    if (text[pos] == '+' || text[pos] == '-') ++pos;
    return pos < text.size() && text.find_first_not_of("0123456789", pos) == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int32_t value = Miscella::TextToIntOrZero(text);
    const bool flag = Miscella::TextToFlag(text);
    FUZZ_REQUIRE(flag == (value != 0));
    FUZZ_REQUIRE(Miscella::TextToIntOrZero(Miscella::IntToText(value)) == value);

    if (IsPlainDecimal(text) && text.size() < 64) {
        errno = 0;
        const long long expected = std::strtoll(text.c_str(), nullptr, 10);
        const bool inRange = errno == 0 && expected >= INT32_MIN && expected <= INT32_MAX;
        FUZZ_REQUIRE(value == (inRange ? expected : 0));
    }
    return 0;
}
