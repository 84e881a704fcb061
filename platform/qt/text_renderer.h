#pragma once

#include "platform/picture.h"

namespace platform::qt {

// Text through QPainter in the application's default font, unsmoothed, so
// that every glyph pixel takes the colour outright like every other shape.
// The font is found and loaded when this is called.
TextRenderer textRenderer();

} // namespace platform::qt
