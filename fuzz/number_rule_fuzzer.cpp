// The number rule against the C library: wherever a plain decimal or
// hexadecimal number fully forms, the field's value is what strtod gives in
// the "C" locale, rounded to float. The words and the broken-off forms follow
// their own rules, checked here from the text itself.

#include "fuzz/fuzz_check.h"
#include "waypoints/number_rule.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <string>
#include <string_view>

namespace {

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool startsWithWord(std::string_view text, std::string_view word) {
    if (text.size() < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (lower(text[i]) != word[i])
            return false;
    return true;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

locale_t cLocale() {
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// What the rule says the field is worth.
float expectedValue(std::string_view text) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    if (text.size() == 9 && startsWithWord(text, "+infinity"))
        return inf;
    if (text.size() == 9 && startsWithWord(text, "-infinity"))
        return -inf;
    if (text.size() == 3 && startsWithWord(text, "nan"))
        return std::numeric_limits<float>::quiet_NaN();

    // strtod stops at a NUL byte, and so does every form of the rule.
    const std::string copy(text.substr(0, text.find('\0')));
    char* end = nullptr;
    const double value = strtod_l(copy.c_str(), &end, cLocale());
    const std::size_t taken = static_cast<std::size_t>(end - copy.c_str());
    if (taken == 0)
        return 0.0f; // no number at the start
    const std::string_view number(copy.data(), taken);
    const std::string_view after = std::string_view(copy).substr(taken);

    std::size_t body = number.find_first_not_of(" \t\n\v\f\r+-");
    const std::string_view rest = std::string_view(copy).substr(body);
    if (startsWithWord(rest, "inf")) {
        // INF with the start of INFINITY after it, but not all of it.
        if (startsWithWord(rest, "infi") && !startsWithWord(rest, "infinity"))
            return 0.0f;
        return static_cast<float>(value);
    }
    if (startsWithWord(rest, "nan")) {
        // strtod leaves an unclosed "(" unread; the rule counts it as broken off.
        if (number.size() - body == 3 && !after.empty() && after[0] == '(')
            return 0.0f;
        return static_cast<float>(value);
    }

    // A plain number. Its exponent letter, when strtod stopped just before it,
    // had no digits after it.
    const bool hex =
        rest.size() >= 2 && rest[0] == '0' && lower(rest[1]) == 'x' && number.size() - body > 1;
    const char exponentLetter = hex ? 'p' : 'e';
    const bool hasExponent =
        number.find(exponentLetter) != std::string_view::npos ||
        number.find(static_cast<char>(exponentLetter - 32)) != std::string_view::npos;
    if (!hasExponent && !after.empty() && lower(after[0]) == exponentLetter)
        return 0.0f;
    FUZZ_CHECK(isDigit(rest[0]) || rest[0] == '.');
    return static_cast<float>(value);
}

bool sameValue(float a, float b) {
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0; // the sign of zero counts too
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const float actual = parseCoordinate(text);
    const float expected = expectedValue(text);
    if (!sameValue(actual, expected)) {
        std::fprintf(stderr, "field \"%.*s\": parseCoordinate %a, expected %a\n",
                     static_cast<int>(size), text.data(), static_cast<double>(actual),
                     static_cast<double>(expected));
        std::abort();
    }
    return 0;
}
