#pragma once

#include <cstdint>
#include <string_view>

// Turns the text of one table field into a coordinate: the longest decimal or
// hexadecimal number at the start of the text (after white space), or an
// infinity or NaN word; 0.0 where no number stands or where the text breaks
// off inside a longer form. The value is taken as the nearest double first and
// then rounded to float: a number exported in double precision then gives the
// same pixel as in the program that wrote it.
float parseCoordinate(std::string_view text);

// The quick way for the usual form of a coordinate, digits with an optional
// point and fraction ("123.456", "7.", "42"): reads it from p up to end and
// moves p past it. Returns false, leaving p alone, for any other form and for
// a number whose nearest double this quick way cannot promise.
inline bool readPlainDecimal(const char*& p, const char* end, double& value) {
    // Each of these powers of ten is exact in a double (all up to 1e22 are).
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,
                                              1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13,
                                              1e14, 1e15, 1e16, 1e17, 1e18};
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const char* s = p;
    std::uint64_t significand = 0;
    while (s < end && isDigit(*s))
        significand = significand * 10 + static_cast<unsigned>(*s++ - '0');
    if (s == p)
        return false;
    auto digits = s - p;
    decltype(digits) fractionDigits = 0;
    if (s < end && *s == '.') {
        const char* fraction = ++s;
        while (s < end && isDigit(*s))
            significand = significand * 10 + static_cast<unsigned>(*s++ - '0');
        fractionDigits = s - fraction;
        digits += fractionDigits;
    }
    // Nineteen digits cannot overflow 64 bits and leave at most 18 behind the
    // point. With a significand up to 2^53 both operands are exact, so the one
    // division rounds to the nearest double, as a full conversion does.
    if (digits > 19 || significand > (std::uint64_t{1} << 53))
        return false;
    value = static_cast<double>(significand) / kPowersOfTen[fractionDigits];
    p = s;
    return true;
}

// The usual coordinate with an optional sign ("-123.456", "+7.", "42"), read
// the quick way above and rounded to float as parseCoordinate rounds it.
// Whether the text goes on into a longer form ("5e1", "0x10") is the caller's
// to judge from the character p stops at. Returns false, leaving p alone,
// wherever the quick way declines; parseCoordinate then decides.
inline bool readPlainCoordinate(const char*& p, const char* end, float& value) {
    const char* s = p;
    const bool negative = s < end && *s == '-';
    if (s < end && (*s == '-' || *s == '+'))
        ++s;
    double number = 0.0;
    if (!readPlainDecimal(s, end, number))
        return false;
    // Nearest double first, then the float nearest to that double; rounding to
    // nearest is symmetric, so the sign can follow.
    value = static_cast<float>(number);
    if (negative)
        value = -value;
    p = s;
    return true;
}
