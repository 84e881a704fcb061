#pragma once

#include "platform/pixel_routines.h"

#include <windows.h>

namespace platform::win32 {

// A top-down 32-bit DIB section selected into a memory DC of its own: GDI
// draws on the DC, and the pixels can be read and written directly as
// 0xAARRGGBB words, row 0 at the top, rows without padding. The DC starts as
// a fresh one, with the default font.
class MemoryBitmap {
  public:
    MemoryBitmap() = default;
    // Empty if the system refuses either part.
    MemoryBitmap(int width, int height);
    ~MemoryBitmap() { reset(); }
    MemoryBitmap(const MemoryBitmap&) = delete;
    MemoryBitmap& operator=(const MemoryBitmap&) = delete;
    MemoryBitmap(MemoryBitmap&& other) noexcept { *this = static_cast<MemoryBitmap&&>(other); }
    MemoryBitmap& operator=(MemoryBitmap&& other) noexcept;

    explicit operator bool() const { return pixels_.bits != nullptr; }
    HDC dc() const { return dc_; }
    const PixelBuffer& pixels() const { return pixels_; }
    std::uint32_t* row(int y) const { return pixels_.bits + std::ptrdiff_t{y} * pixels_.stride; }
    void reset();

  private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ replaced_ = nullptr;
    PixelBuffer pixels_{};
};

} // namespace platform::win32
