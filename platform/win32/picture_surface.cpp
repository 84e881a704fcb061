#include "platform/win32/picture_surface.h"

#include "platform/win32/memory_bitmap.h"

#include <algorithm>

namespace platform::win32 {

namespace {

MemoryBitmap surface;

std::size_t pixelCount() {
    const PixelBuffer& pixels = surface.pixels();
    return static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height);
}

} // namespace

bool createPictureSurface(int width, int height, std::uint32_t background) {
    surface = MemoryBitmap(width, height);
    if (!surface)
        return false;
    std::fill_n(surface.pixels().bits, pixelCount(), background & ~kDrawnMark);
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

void setPictureBackground(std::uint32_t background) {
    std::uint32_t* pixels = surface.pixels().bits;
    for (std::size_t i = 0; i < pixelCount(); ++i)
        if (!isDrawn(pixels[i]))
            pixels[i] = background & ~kDrawnMark;
}

} // namespace platform::win32
