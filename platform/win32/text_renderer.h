#pragma once

#include "platform/picture.h"

namespace platform::win32 {

// Text through TextOutW in a fresh memory DC's default font, onto the
// picture's pixels.
TextRenderer textRenderer();

} // namespace platform::win32
