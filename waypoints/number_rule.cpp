#include "waypoints/number_rule.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view text, std::string_view word) {
    if (text.size() != word.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (lower(text[i]) != word[i])
            return false;
    return true;
}

// Length of the common prefix of text (any case) and the lower-case word.
std::size_t matchingPrefix(std::string_view text, std::string_view word) {
    std::size_t n = 0;
    while (n < text.size() && n < word.size() && lower(text[n]) == word[n])
        ++n;
    return n;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The words INF, INFINITY and NAN(...) after the sign. Returns false when the
// text breaks off inside one of them; a text that starts with none of them
// leaves `matched` false.
bool scanWord(std::string_view rest, bool& matched, float& value) {
    matched = false;
    if (matchingPrefix(rest, "inf") == 3) {
        matched = true;
        value = kInfinity;
        std::string_view tail = rest.substr(3);
        std::size_t n = matchingPrefix(tail, "inity");
        // "INFI" .. "INFINIT" start the longer word and end inside it.
        return n == 0 || n == 5;
    }
    if (matchingPrefix(rest, "nan") == 3) {
        matched = true;
        value = kNaN;
        std::string_view tail = rest.substr(3);
        if (tail.empty() || tail[0] != '(')
            return true;
        std::size_t i = 1;
        while (i < tail.size() && (isDigit(tail[i]) || tail[i] == '_' ||
                                   (lower(tail[i]) >= 'a' && lower(tail[i]) <= 'z')))
            ++i;
        return i < tail.size() && tail[i] == ')';
    }
    return true;
}

// Reads an exponent "e12", "P-3", ... at the start of text. Returns the number of
// characters it takes, 0 when there is no exponent letter, or -1 when the letter
// is not followed by digits. The value saturates, which is all the range check needs.
long scanExponent(std::string_view text, char letter, std::int64_t& exponent) {
    exponent = 0;
    if (text.empty() || lower(text[0]) != letter)
        return 0;
    std::size_t i = 1;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::size_t digitsStart = i;
    while (i < text.size() && isDigit(text[i])) {
        if (exponent < 1'000'000'000)
            exponent = exponent * 10 + (text[i] - '0');
        ++i;
    }
    if (i == digitsStart)
        return -1;
    if (negative)
        exponent = -exponent;
    return static_cast<long>(i);
}

// A number out of double range: decide between overflow and underflow from its
// order of magnitude, which is far from the boundary whenever from_chars gives up.
double outOfRange(std::int64_t magnitude) {
    return magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

// The significand and exponent of a number without its sign. Returns false when
// the exponent breaks off; `length` is 0 when no number stands here.
bool scanNumber(std::string_view rest, std::size_t& length, double& value) {
    length = 0;
    bool hex = rest.size() >= 2 && rest[0] == '0' && lower(rest[1]) == 'x';
    std::size_t start = hex ? 2 : 0;
    auto digit = hex ? isHexDigit : isDigit;

    std::size_t i = start;
    std::int64_t leadingDigits = 0; // significant digits before the point
    std::int64_t zerosAfterPoint = 0;
    bool seenSignificant = false;
    while (i < rest.size() && digit(rest[i])) {
        seenSignificant = seenSignificant || rest[i] != '0';
        if (seenSignificant)
            ++leadingDigits;
        ++i;
    }
    std::size_t digitCount = i - start;
    if (i < rest.size() && rest[i] == '.') {
        ++i;
        std::size_t fractionStart = i;
        while (i < rest.size() && digit(rest[i])) {
            if (!seenSignificant && rest[i] == '0')
                ++zerosAfterPoint;
            seenSignificant = seenSignificant || rest[i] != '0';
            ++i;
        }
        digitCount += i - fractionStart;
    }
    if (digitCount == 0) {
        // "0x" without hex digits is the number 0 followed by a letter.
        if (hex) {
            length = 1;
            value = 0.0;
        }
        return true;
    }

    std::int64_t exponent = 0;
    long exponentLength = scanExponent(rest.substr(i), hex ? 'p' : 'e', exponent);
    if (exponentLength < 0)
        return false;
    std::size_t end = i + static_cast<std::size_t>(exponentLength);

    const char* first = rest.data() + start;
    const char* last = rest.data() + end;
    auto format = hex ? std::chars_format::hex : std::chars_format::general;
    auto result = std::from_chars(first, last, value, format);
    if (result.ec == std::errc::result_out_of_range) {
        std::int64_t digitsMagnitude = seenSignificant ? leadingDigits - zerosAfterPoint : 0;
        value = outOfRange(hex ? digitsMagnitude * 4 + exponent : digitsMagnitude + exponent);
    } else if (result.ec != std::errc() || result.ptr != last) {
        return true; // cannot happen for a text of this form; treat it as no number
    }
    length = end;
    return true;
}

} // namespace

float parseCoordinate(std::string_view text) {
    if (equalsIgnoringCase(text, "+infinity"))
        return kInfinity;
    if (equalsIgnoringCase(text, "-infinity"))
        return -kInfinity;
    if (equalsIgnoringCase(text, "nan"))
        return kNaN;

    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;

    const char* const end = text.data() + text.size();
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::string_view rest = text.substr(i);

    // A decimal, the usual field: from_chars reads the same longest number that the scan below
    // would hand it. Only where an exponent letter is left unread (an exponent that breaks off), or
    // the value lies outside double range, does the scan decide.
    if (!rest.empty() && isDigit(rest[0]) && !(rest.size() >= 2 && lower(rest[1]) == 'x')) {
        double number = 0.0;
        auto [stop, error] = std::from_chars(rest.data(), end, number);
        if (error == std::errc() && !(stop != end && lower(*stop) == 'e')) {
            // Nearest double first, then the float nearest to that double.
            const float value = static_cast<float>(number);
            return negative ? -value : value;
        }
    }

    bool matchedWord = false;
    float word = 0.0f;
    if (!scanWord(rest, matchedWord, word))
        return 0.0f;
    if (matchedWord)
        return negative ? -word : word;

    std::size_t length = 0;
    double number = 0.0;
    if (!scanNumber(rest, length, number) || length == 0)
        return 0.0f;
    // Nearest double first, then the float nearest to that double.
    float value = static_cast<float>(number);
    return negative ? -value : value;
}
