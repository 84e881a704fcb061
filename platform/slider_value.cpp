#include "platform/slider_value.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace platform {

std::optional<int> sliderValueFromNumber(double value, int minimum, int maximum) {
    if (std::isnan(value))
        return std::nullopt;
    // Held before rounding, so that no value too large for an int is converted.
    if (value <= minimum)
        return minimum;
    if (value >= maximum)
        return maximum;
    return static_cast<int>(std::lround(value));
}

std::optional<int> sliderValueFromText(std::string_view text, int minimum, int maximum) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    // from_chars takes no plus sign; a number written with one is still a number.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    // Digits and a point only, after the sign: from_chars would also take
    // "inf" and "nan".
    const std::string_view digits = text.substr(text.starts_with('-') ? 1 : 0);
    if (digits.empty() ||
        !(std::isdigit(static_cast<unsigned char>(digits.front())) != 0 || digits.front() == '.'))
        return std::nullopt;
    double value = 0.0;
    const char* end = text.data() + text.size();
    // Fixed notation only: no exponent, no hexadecimal. A number beyond a
    // double's range is refused with the rest.
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (stop != end || error != std::errc())
        return std::nullopt;
    return sliderValueFromNumber(value, minimum, maximum);
}

} // namespace platform
