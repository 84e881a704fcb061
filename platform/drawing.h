#pragma once

#include "platform/picture.h"

#include <cstdint>
#include <string_view>

// Immediate-mode drawing on the picture that has been set up (see picture.h),
// in whole device pixels, origin top left.
// Every drawn pixel takes the colour outright: no blending, no anti-aliasing.
namespace platform {

struct Colour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

inline constexpr Colour kWhite{255, 255, 255};
inline constexpr Colour kBlack{0, 0, 0};
inline constexpr Colour kRed{255, 0, 0};

// A colour as a drawing stores it in the picture: 0xAARRGGBB, fully opaque,
// which marks the pixel as drawn (picture.h).
constexpr std::uint32_t pixelOf(Colour colour) {
    return kDrawnMark | std::uint32_t{colour.red} << 16 | std::uint32_t{colour.green} << 8 |
           colour.blue;
}

// A fresh context fills shapes and draws text on an opaque background.
// Returns false when there is no picture to draw on.
bool openDrawingContext();
// Ends the drawing and shows the picture.
void closeDrawingContext();

void fillRectangle(int x, int y, int width, int height, Colour colour);
// From here until the context is closed, shapes are outlines only and text sets
// only the pixels of its glyphs.
void useOutlinesAndTransparentText();
// Both end points included; whole-pixel coordinates of any finite size, clipped
// to the picture.
void drawLine(double x1, double y1, double x2, double y2, Colour colour);
// The same for end points that fit an int, the common case, at less cost.
void drawLine(int x1, int y1, int x2, int y2, Colour colour);
// Outermost pixels in columns cx - r and cx + r and rows cy - r and cy + r.
void drawCircleOutline(int cx, int cy, int radius, Colour colour);
// Columns x and x + width - 1, rows y and y + height - 1.
void drawRectangleOutline(int x, int y, int width, int height, Colour colour);
// One line of UTF-8 text in the default font, its character cell's top-left
// corner at (x, y).
void drawText(int x, int y, std::string_view text, Colour colour);

} // namespace platform
