#pragma once

#include <cstddef>
#include <cstdint>

// The pixel routines that every drawing ends in: exact integer lines, fills
// and circles on a plain buffer of 32-bit pixels.
namespace platform {

// 32-bit pixels, `stride` pixels from one row to the next.
struct PixelBuffer {
    std::uint32_t* bits;
    int width;
    int height;
    std::ptrdiff_t stride;
};

// A 1-pixel line with both end points, given in whole pixels of any finite
// size. Only the part inside the buffer is walked, so the cost follows the
// visible length; visible end points are always set.
void walkLine(const PixelBuffer& buffer, double x1, double y1, double x2, double y2,
              std::uint32_t pixel);
void walkLine(const PixelBuffer& buffer, int x1, int y1, int x2, int y2, std::uint32_t pixel);

// Every pixel of the rectangle x0..x1, y0..y1 (inclusive) that lies in the buffer.
void fillPixels(const PixelBuffer& buffer, std::int64_t x0, std::int64_t y0, std::int64_t x1,
                std::int64_t y1, std::uint32_t pixel);

// The outline of the circle inscribed in the square cx - r .. cx + r, cy - r .. cy + r;
// with `filled` its inside as well.
void walkCircle(const PixelBuffer& buffer, int cx, int cy, int radius, bool filled,
                std::uint32_t pixel);

} // namespace platform
