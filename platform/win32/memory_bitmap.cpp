#include "platform/win32/memory_bitmap.h"

#include <utility>

namespace platform::win32 {

MemoryBitmap::MemoryBitmap(int width, int height) {
    if (width <= 0 || height <= 0)
        return;
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    // Negative: row 0 is the top row, as the pixel routines count.
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    dc_ = CreateCompatibleDC(nullptr);
    if (bitmap_ == nullptr || dc_ == nullptr || bits == nullptr) {
        reset();
        return;
    }
    replaced_ = SelectObject(dc_, bitmap_);
    // Rows of 32-bit pixels need no padding.
    pixels_ = {static_cast<std::uint32_t*>(bits), width, height, width};
}

MemoryBitmap& MemoryBitmap::operator=(MemoryBitmap&& other) noexcept {
    if (this != &other) {
        reset();
        dc_ = std::exchange(other.dc_, nullptr);
        bitmap_ = std::exchange(other.bitmap_, nullptr);
        replaced_ = std::exchange(other.replaced_, nullptr);
        pixels_ = std::exchange(other.pixels_, PixelBuffer{});
    }
    return *this;
}

void MemoryBitmap::reset() {
    if (dc_ != nullptr) {
        if (replaced_ != nullptr)
            SelectObject(dc_, replaced_);
        DeleteDC(dc_);
    }
    if (bitmap_ != nullptr)
        DeleteObject(bitmap_);
    dc_ = nullptr;
    bitmap_ = nullptr;
    replaced_ = nullptr;
    pixels_ = {};
}

} // namespace platform::win32
