#pragma once

#include <string>
#include <string_view>

namespace platform::win32 {

// The program's strings are UTF-8 and Windows' wide calls take UTF-16. A byte
// that is no part of a UTF-8 sequence becomes U+FFFD.
std::wstring widen(std::string_view text);

} // namespace platform::win32
