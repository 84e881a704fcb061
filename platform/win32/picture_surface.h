#pragma once

#include "platform/pixel_routines.h"

#include <cstdint>
#include <windows.h>

namespace platform::win32 {

// The main window's picture: a top-down 32-bit DIB section selected into a
// memory DC, as large as the client area. The pixel routines write its bits
// directly, as 0xAARRGGBB words, which a BI_RGB DIB shows as they are.
//
// Every drawn pixel is opaque (alpha 0xff); a pixel never drawn has alpha 0
// and holds the window's background colour, so a plain copy shows the window
// as it should look, and a new background colour reaches exactly the pixels
// that were never drawn. GDI clears the alpha byte of whatever it draws, so
// text does not go through GDI on this DC (see text_renderer.cpp).
bool createPictureSurface(int width, int height, std::uint32_t background);
void destroyPictureSurface();
PixelBuffer picturePixels();
// Null while there is no surface.
HDC pictureDeviceContext();

// The alpha byte, which marks a drawn pixel.
inline constexpr std::uint32_t kDrawnMark = 0xff000000u;
inline bool isDrawn(std::uint32_t pixel) {
    return (pixel & kDrawnMark) != 0;
}
// Gives the pixels never drawn this background colour (its alpha is ignored).
void setPictureBackground(std::uint32_t background);

} // namespace platform::win32
