#pragma once

#include <optional>
#include <string_view>

namespace platform {

// A value that assistive technology sets on the slider (a screen reader, voice
// control, a braille display's routing keys), taken as the slider takes its
// own keys: held to the slider's range, as a key at a limit is, and rounded to
// the nearest whole position, halves away from zero. What is no number
// changes nothing.
std::optional<int> sliderValueFromNumber(double value, int minimum, int maximum);
// The same for a value given as text: the whole text one decimal number, with
// blanks around it allowed; anything else is no number.
std::optional<int> sliderValueFromText(std::string_view text, int minimum, int maximum);

} // namespace platform
