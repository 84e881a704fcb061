#include "platform/win32/text_renderer.h"

#include "platform/win32/picture_surface.h"
#include "platform/win32/utf16.h"

#include <windows.h>

namespace platform::win32 {

namespace {

COLORREF colourOf(std::uint32_t pixel) {
    return RGB((pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff);
}

void drawText(const PixelBuffer& picture, int x, int y, std::string_view text, std::uint32_t pixel,
              bool opaqueBackground) {
    HDC dc = pictureDeviceContext();
    // GDI can only draw on the window's own surface.
    if (dc == nullptr || picture.bits != picturePixels().bits)
        return;
    SetBkMode(dc, opaqueBackground ? OPAQUE : TRANSPARENT);
    SetBkColor(dc, RGB(255, 255, 255));
    SetTextColor(dc, colourOf(pixel));
    // The default alignment (TA_TOP | TA_LEFT) puts the cell's top-left corner
    // at (x, y). No font is selected: the DC's own is the program's font.
    const std::wstring wide = widen(text);
    TextOutW(dc, x, y, wide.c_str(), static_cast<int>(wide.size()));
    // GDI may batch the call; the pixel routines must not write the bits
    // before it has drawn.
    GdiFlush();
}

} // namespace

TextRenderer textRenderer() {
    // GDI keeps nothing open between texts: each call flushes.
    return {drawText, nullptr};
}

} // namespace platform::win32
