#include "platform/win32/picture_surface.h"

#include "platform/drawing.h"
#include "platform/win32/memory_bitmap.h"

#include <algorithm>

namespace platform::win32 {

namespace {

constexpr int kBackground = COLOR_BTNFACE;

MemoryBitmap surface;

std::size_t pixelCount() {
    const PixelBuffer& pixels = surface.pixels();
    return static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height);
}

// The background as a pixel never drawn.
std::uint32_t backgroundPixel() {
    const COLORREF face = GetSysColor(kBackground);
    return pixelOf({GetRValue(face), GetGValue(face), GetBValue(face)}) & ~kDrawnMark;
}

} // namespace

bool createPictureSurface(int width, int height) {
    surface = MemoryBitmap(width, height);
    if (!surface)
        return false;
    std::fill_n(surface.pixels().bits, pixelCount(), backgroundPixel());
    return true;
}

void destroyPictureSurface() {
    surface.reset();
}

PixelBuffer picturePixels() {
    return surface.pixels();
}

HDC pictureDeviceContext() {
    return surface.dc();
}

void takeFaceColour() {
    const std::uint32_t background = backgroundPixel();
    std::uint32_t* pixels = surface.pixels().bits;
    for (std::size_t i = 0; i < pixelCount(); ++i)
        if (!isDrawn(pixels[i]))
            pixels[i] = background;
}

void paintPicture(HDC dc, const RECT& area) {
    const PixelBuffer& pixels = surface.pixels();
    const RECT whole{0, 0, surface ? pixels.width : 0, surface ? pixels.height : 0};
    RECT covered{};
    IntersectRect(&covered, &area, &whole);
    if (!EqualRect(&covered, &area))
        FillRect(dc, &area, GetSysColorBrush(kBackground));
    if (!IsRectEmpty(&covered))
        BitBlt(dc, covered.left, covered.top, covered.right - covered.left,
               covered.bottom - covered.top, surface.dc(), covered.left, covered.top, SRCCOPY);
}

} // namespace platform::win32
