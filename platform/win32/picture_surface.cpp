#include "platform/win32/picture_surface.h"

#include <algorithm>

namespace platform::win32 {

namespace {

HDC memoryDc = nullptr;
HBITMAP bitmap = nullptr;
HGDIOBJ replacedBitmap = nullptr;
PixelBuffer pixels{};

} // namespace

bool createPictureSurface(int width, int height, std::uint32_t background) {
    destroyPictureSurface();
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    // Negative: row 0 is the top row, as the pixel routines count.
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    memoryDc = CreateCompatibleDC(nullptr);
    if (bitmap == nullptr || memoryDc == nullptr || bits == nullptr) {
        destroyPictureSurface();
        return false;
    }
    replacedBitmap = SelectObject(memoryDc, bitmap);
    // Rows of 32-bit pixels need no padding.
    pixels = {static_cast<std::uint32_t*>(bits), width, height, width};
    std::fill_n(pixels.bits, static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                background);
    return true;
}

void destroyPictureSurface() {
    if (memoryDc != nullptr) {
        if (replacedBitmap != nullptr)
            SelectObject(memoryDc, replacedBitmap);
        DeleteDC(memoryDc);
    }
    if (bitmap != nullptr)
        DeleteObject(bitmap);
    memoryDc = nullptr;
    bitmap = nullptr;
    replacedBitmap = nullptr;
    pixels = {};
}

PixelBuffer picturePixels() {
    return pixels;
}

HDC pictureDeviceContext() {
    return memoryDc;
}

} // namespace platform::win32
