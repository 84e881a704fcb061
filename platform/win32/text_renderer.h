#pragma once

#include "platform/picture.h"

namespace platform::win32 {

// Text through TextOutW on the picture's memory DC, in the DC's default font.
TextRenderer textRenderer();

} // namespace platform::win32
