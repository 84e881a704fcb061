#pragma once

#include "platform/pixel_routines.h"

#include <cstdint>
#include <string_view>

// Where drawing contexts draw, and how text gets there: set up by the platform
// backend for its window, or by a test for a buffer of its own. Unlike the
// operations in backend.h, which the linked backend defines, these are hooks
// set at run time: the core draws on whatever picture and text it is lent,
// and one test program lends it a buffer of its own, a recorder, or the
// backend's.
namespace platform {

// A picture's pixels are 0xAARRGGBB words, and the alpha byte marks a drawn
// pixel: every drawing sets it (pixelOf gives opaque colours, and a text
// renderer sets its glyphs and its opaque cell opaque as well), and a
// backend's picture starts with it clear in every pixel. So a backend can
// tell what was drawn from what was not, as both do where they show the
// picture over their slider.
inline constexpr std::uint32_t kDrawnMark = 0xff000000u;
constexpr bool isDrawn(std::uint32_t pixel) {
    return (pixel & kDrawnMark) != 0;
}

// Text is the one thing the pixel routines cannot draw; the backend lends its
// own. Without a renderer, text draws nothing.
struct TextRenderer {
    // The glyphs of `text` (UTF-8) in `pixel`, the character cell's top-left
    // corner at (x, y); with `opaqueBackground` the rest of the cell white.
    void (*draw)(const PixelBuffer& picture, int x, int y, std::string_view text,
                 std::uint32_t pixel, bool opaqueBackground);
    // The drawing context closes: anything `draw` keeps open on the picture ends.
    void (*finish)();
};
void setTextRenderer(const TextRenderer& renderer);

// The picture that openDrawingContext opens on, and what puts it on the
// screen when a context closes (nothing for a plain buffer).
void setPicture(const PixelBuffer& picture, void (*show)() = nullptr);
// No picture: openDrawingContext fails.
void removePicture();

// What the drawing context uses of the above.
const PixelBuffer& currentPicture();
void showCurrentPicture();
const TextRenderer& currentTextRenderer();

} // namespace platform
